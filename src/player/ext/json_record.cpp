/*
 * Prints JSON nodes as text and turns floats into doubles that print without extra digits.
 */
#include "player/ext/json_record.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace VelkUtil {

std::string JsonRecord::Dump(const nlohmann::ordered_json& node) {
    return node.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json JsonRecord::FloatNumber(float value) {
    // JSON has no infinities or NaN.
    if (!std::isfinite(value))
        return nullptr;
    // Widened directly, 0.35f would be printed as 0.3499999940395355.
    const std::string shortest = fmt::format("{}", value);
    return std::strtod(shortest.c_str(), nullptr);
}

}  // namespace VelkUtil
