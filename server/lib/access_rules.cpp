/*
 * Decides from a node's path and the signed-in uid who may read or write it, and whether a ranking
 * entry's value is acceptable. Each access check tries its allowances in turn and ends in a 401
 * denial, so a node that no branch names stays closed; a bad value gives 400.
 */
#include "server/lib/access_rules.h"

#include <algorithm>

#include "platform/services/cloud_limits.h"
#include "server/lib/ranking_record.h"
#include "server/lib/week_keys.h"

namespace cloudserver {
namespace {

AccessRules::Decision Denied(std::string why) {
    return {401, "Permission denied: " + std::move(why), std::nullopt};
}

bool IsOwnUserNode(const DbPath& path, const std::optional<std::string>& uid) {
    return uid && path.size() >= 2 && path[0] == "users" && path[1] == *uid;
}

// Exactly ranking/WEEK/UID: CanWrite therefore denies a write to a whole week or to one field
// inside an entry.
bool IsRankingEntry(const DbPath& path) {
    return path.size() == 3 && path[0] == "ranking";
}

}  // namespace

AccessRules::Decision AccessRules::CanRead(const DbPath& path,
                                           const std::optional<std::string>& uid) const {
    // Needs a week in the path, so reading "ranking" as a whole is denied, while "last_ranking" is
    // open from its root.
    if (path.size() >= 2 && path[0] == "ranking")
        return {};
    if (!path.empty() && path[0] == "last_ranking")
        return {};
    if (!path.empty() && path[0] == "config")
        return uid ? Decision{} : Denied("sign in to read the configuration");
    if (IsOwnUserNode(path, uid))
        return {};
    return Denied("this node is not readable");
}

AccessRules::Decision AccessRules::CanWrite(const DbPath& path,
                                            const std::optional<std::string>& uid,
                                            std::chrono::system_clock::time_point now) const {
    if (!uid)
        return Denied("sign in to write");
    if (IsOwnUserNode(path, uid)) {
        // The quota covers the player's whole node, not just the path written: a write to
        // users/u1/a is measured at users/u1.
        return {
            200, {}, Storage::Quota{path.Prefix(2), platform::CloudLimits::MAX_USER_NODE_BYTES}};
    }
    if (IsRankingEntry(path) && path[2] == *uid) {
        const auto weeks = WeekKeys::Writable(now);
        if (std::find(weeks.begin(), weeks.end(), path[1]) == weeks.end())
            return Denied("ranking week " + path[1] + " is not the current or the last week");
        return {};
    }
    return Denied("this node is not writable by this user");
}

AccessRules::Decision AccessRules::CheckValue(const DbPath& path,
                                              const nlohmann::json& value) const {
    std::string error;
    // A removal carries no record to validate, so null passes.
    if (IsRankingEntry(path) && !value.is_null() && !RankingRecord::Valid(value, maxScore_, error))
        return {400, std::move(error), std::nullopt};
    return {};
}

}  // namespace cloudserver
