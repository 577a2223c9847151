#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "player/ext/decimal_text.h"

namespace VelkUtil {

// Forgiving reads of one JSON value, for hand-written tables where a number may come as a
// number or as its text. Whatever does not read as the wanted type gives 0, false or "".
class JsonRead {
public:
    // An integer number or an integral float within 32 bits, or a decimal integer text.
    template <typename Json>
    static std::int32_t AsInt(const Json& node) {
        if (node.is_number_unsigned()) {
            const auto value = node.template get<std::uint64_t>();
            return value <= std::numeric_limits<std::int32_t>::max()
                       ? static_cast<std::int32_t>(value)
                       : 0;
        }
        if (node.is_number_integer()) {
            const auto value = node.template get<std::int64_t>();
            return value >= std::numeric_limits<std::int32_t>::min() &&
                           value <= std::numeric_limits<std::int32_t>::max()
                       ? static_cast<std::int32_t>(value)
                       : 0;
        }
        if (node.is_number_float()) {
            const auto value = node.template get<double>();
            return std::trunc(value) == value && InRange(value) ? static_cast<std::int32_t>(value)
                                                                : 0;
        }
        if (node.is_string())
            return DecimalText::ParseInt32(node.template get_ref<const std::string&>()).value_or(0);
        return 0;
    }

    template <typename Json>
    static float AsFloat(const Json& node) {
        if (node.is_number()) {
            // A double beyond the float range has no float value (the cast would be undefined).
            const auto value = node.template get<double>();
            return std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value)
                                                                         : 0.0f;
        }
        if (node.is_string())
            return DecimalText::ParseFloat(node.template get_ref<const std::string&>())
                .value_or(0.0f);
        return 0.0f;
    }

    // true, a non-zero number, or the text "true" in any case (or a non-zero integer text).
    template <typename Json>
    static bool AsBool(const Json& node) {
        if (node.is_boolean())
            return node.template get<bool>();
        if (node.is_number())
            return node.template get<double>() != 0.0;
        if (node.is_string()) {
            const auto text = DecimalText::Trim(node.template get_ref<const std::string&>());
            if (EqualsIgnoreCase(text, "true"))
                return true;
            return DecimalText::ParseInt32(text).value_or(0) != 0;
        }
        return false;
    }

    // A text as it is; a number or a boolean as it is written in JSON; "" for null, objects
    // and arrays.
    template <typename Json>
    static std::string AsText(const Json& node) {
        if (node.is_string())
            return node.template get<std::string>();
        if (node.is_number() || node.is_boolean())
            return node.dump();
        return {};
    }

private:
    static bool InRange(double value) {
        return value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max();
    }

    static bool EqualsIgnoreCase(std::string_view text, std::string_view lower) {
        if (text.size() != lower.size())
            return false;
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != lower[i])
                return false;
        }
        return true;
    }
};

}  // namespace VelkUtil
