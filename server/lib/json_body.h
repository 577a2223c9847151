#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace cloudserver {

// The JSON a client sends to be stored, checked before anything is written: its size, its
// depth below the path it is written at, and every key it holds.
class JsonBody {
public:
    struct Result {
        std::optional<nlohmann::json> value;
        int status = 200;  // 400 or 413 with `error` when there is no value
        std::string error;
    };

    static Result Parse(std::string_view text, std::size_t pathDepth);
    // The value as the tree keeps it: nulls and empty objects or arrays are not stored, so
    // they vanish; null when nothing is left (a write of it is a removal).
    static nlohmann::json Normalize(const nlohmann::json& value);

private:
    static bool KeysValid(const nlohmann::json& value, std::string& error);
};

}  // namespace cloudserver
