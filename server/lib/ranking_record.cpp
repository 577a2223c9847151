/*
 * Decides whether a JSON value may be stored as a ranking entry, stopping at the first broken rule
 * with its text in error. The shape is tested before the fields because value is const, and
 * indexing a const object with a key it lacks is undefined. The caller must pass a maxScore of 0
 * or more, as it is cast to unsigned.
 */
#include "server/lib/ranking_record.h"

#include "platform/services/cloud_limits.h"
#include "server/lib/utf8_check.h"

namespace cloudserver {

bool RankingRecord::Valid(const nlohmann::json& value, std::int64_t maxScore, std::string& error) {
    if (!value.is_object() || value.size() != 4 || !value.contains("id") ||
        !value.contains("rank") || !value.contains("displayName") || !value.contains("score")) {
        error = "a ranking entry holds exactly id, rank, displayName and score";
        return false;
    }
    // The type is tested as well because 0.0 compares equal to 0.
    if (value["id"] != "" || !value["rank"].is_number_integer() || value["rank"] != 0) {
        error = "a ranking entry's id is \"\" and its rank 0";
        return false;
    }
    const auto& name = value["displayName"];
    if (!name.is_string() || Utf8Check::CodePoints(name.get<std::string>()) >
                                 static_cast<std::size_t>(platform::CloudLimits::MAX_NAME_LENGTH)) {
        error = "displayName is text of at most " +
                std::to_string(platform::CloudLimits::MAX_NAME_LENGTH) + " characters";
        return false;
    }
    const auto& score = value["score"];
    // Parsed numbers without a minus sign are unsigned. Comparing them as such keeps
    // 18446744073709551615 from being read as -1; a fraction such as 5.0 fails both branches.
    const bool inRange = score.is_number_unsigned()
                             ? score.get<std::uint64_t>() <= static_cast<std::uint64_t>(maxScore)
                             : score.is_number_integer() && score.get<std::int64_t>() >= 0 &&
                                   score.get<std::int64_t>() <= maxScore;
    if (!inRange) {
        error = "score is a whole number from 0 to " + std::to_string(maxScore);
        return false;
    }
    return true;
}

}  // namespace cloudserver
