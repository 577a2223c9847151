/*
 * Turns a request body into a JSON value fit to be stored, or into a status and a reason. Parse
 * tests the size first, the depth while parsing, then the syntax and last the keys, so the
 * recursive KeysValid walks a value of bounded depth. Normalize is a step of its own that Parse
 * does not take; it rebuilds a value without the parts the tree does not keep.
 */
#include "server/lib/json_body.h"

#include "platform/services/cloud_limits.h"
#include "server/lib/db_path.h"

namespace cloudserver {

using platform::CloudLimits;

JsonBody::Result JsonBody::Parse(std::string_view text, std::size_t pathDepth) {
    Result result;
    if (text.size() > CloudLimits::MAX_BODY_BYTES) {
        result.status = 413;
        result.error = "body larger than " + std::to_string(CloudLimits::MAX_BODY_BYTES) + " bytes";
        return result;
    }
    // The parser walks without recursion and reports each level, so a hostile nesting is
    // refused before anything recursive sees it.
    bool tooDeep = false;
    // The depth is counted from the body's root: for {"a":{"b":1}} written at a path of 2 keys, b
    // is reported at depth 2 and counts as level 4. Once tooDeep is set, each later event is
    // refused too.
    auto callback = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (pathDepth + static_cast<std::size_t>(depth) > CloudLimits::MAX_DEPTH)
            tooDeep = true;
        return !tooDeep;
    };
    auto value = nlohmann::json::parse(text, callback, /*allow_exceptions=*/false);
    result.status = 400;
    // Tested before is_discarded, because the callback's refusal discards the value as well and
    // the client would read that its body is not JSON.
    if (tooDeep) {
        result.error = "value nested deeper than " + std::to_string(CloudLimits::MAX_DEPTH) +
                       " levels from the root";
        return result;
    }
    if (value.is_discarded()) {
        result.error = "body is not JSON";
        return result;
    }
    if (!KeysValid(value, result.error))
        return result;
    result.status = 200;
    result.value = std::move(value);
    return result;
}

bool JsonBody::KeysValid(const nlohmann::json& value, std::string& error) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (!DbPath::ValidKey(key, error)) {
                error = "bad key in the body: " + error;
                return false;
            }
            if (!KeysValid(member, error))
                return false;
        }
    } else if (value.is_array()) {
        for (const auto& element : value) {
            if (!KeysValid(element, error))
                return false;
        }
    }
    return true;
}

nlohmann::json JsonBody::Normalize(const nlohmann::json& value) {
    if (value.is_object() || value.is_array()) {
        // An array becomes an object keyed by index, and gaps stay: ["a",null,"b"] turns into
        // {"0":"a","2":"b"}.
        nlohmann::json kept = nlohmann::json::object();
        if (value.is_object()) {
            for (const auto& [key, member] : value.items()) {
                auto normal = Normalize(member);
                if (!normal.is_null())
                    kept[key] = std::move(normal);
            }
        } else {
            for (std::size_t i = 0; i < value.size(); ++i) {
                auto normal = Normalize(value[i]);
                if (!normal.is_null())
                    kept[std::to_string(i)] = std::move(normal);
            }
        }
        // Members are normalised first, so emptiness moves upwards: in {"a":{"b":null}} b goes,
        // then a, and the result is null.
        return kept.empty() ? nlohmann::json() : kept;
    }
    return value;
}

}  // namespace cloudserver
