// Arbitrary bodies written at arbitrary paths, through the checks a write passes before it is
// stored: "PATH\nBODY". Whatever is accepted is within every bound (depth from the root,
// keys, UTF-8, a ranking entry's shape), survives being sent back out and read in again
// unchanged, and normalizes to a fixed point.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/services/cloud_limits.h"
#include "server/lib/access_rules.h"
#include "server/lib/db_path.h"
#include "server/lib/json_body.h"
#include "server/lib/utf8_check.h"

namespace {

using cloudserver::Utf8Check;
using platform::CloudLimits;

constexpr std::int64_t MAX_SCORE = 1000000;

using fuzzing::Check;

// Depth counted as the body parser does: a scalar at the path is one level below it.
void CheckWithinBounds(const nlohmann::json& value, std::size_t depth) {
    Check(depth <= CloudLimits::MAX_DEPTH);
    if (value.is_string())
        Check(Utf8Check::Valid(value.get<std::string>()));
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            std::string error;
            Check(cloudserver::DbPath::ValidKey(key, error));
            CheckWithinBounds(member, depth + 1);
        }
    } else if (value.is_array()) {
        for (const auto& element : value)
            CheckWithinBounds(element, depth + 1);
    }
}

void CheckRankingEntry(const nlohmann::json& value) {
    Check(value.is_object() && value.size() == 4);
    const auto& name = value["displayName"];
    Check(name.is_string() && Utf8Check::CodePoints(name.get<std::string>()) <=
                                  static_cast<std::size_t>(CloudLimits::MAX_NAME_LENGTH));
    const auto& score = value["score"];
    Check(score.is_number_integer());
    Check(score.is_number_unsigned()
              ? score.get<std::uint64_t>() <= MAX_SCORE
              : score.get<std::int64_t>() >= 0 && score.get<std::int64_t>() <= MAX_SCORE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto newline = text.find('\n');
    std::string error;
    const auto path = cloudserver::DbPath::FromUrlPath(text.substr(0, newline), error);
    if (!path)
        return 0;
    const auto bodyText = newline == std::string_view::npos ? "" : text.substr(newline + 1);
    const auto body = cloudserver::JsonBody::Parse(bodyText, path->size());
    if (!body.value) {
        Check(body.status == 400 || body.status == 413);
        Check(!body.error.empty());
        return 0;
    }
    Check(bodyText.size() <= CloudLimits::MAX_BODY_BYTES);
    CheckWithinBounds(*body.value, path->size());
    const cloudserver::AccessRules rules(MAX_SCORE);
    const auto decision = rules.CheckValue(*path, *body.value);
    if (!decision.allowed()) {
        Check(decision.status == 400 && !decision.error.empty());
        return 0;
    }
    if (path->size() == 3 && (*path)[0] == "ranking" && !body.value->is_null())
        CheckRankingEntry(*body.value);
    const auto normal = cloudserver::JsonBody::Normalize(*body.value);
    Check(cloudserver::JsonBody::Normalize(normal) == normal);
    // What is stored is sent back to clients as text, so it must read in again unchanged.
    // (Its text may be longer than the body was, so it is not held to the body's size.)
    CheckWithinBounds(normal, path->size());
    Check(nlohmann::json::parse(normal.dump(), nullptr, false) == normal);
    return 0;
}
