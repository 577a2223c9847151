#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace VelkUtil {

// Numbers written as text in tables, preferences and settings. Only ASCII digits count, the
// invariant decimal point is ".", and no group separators are allowed, whatever the locale.
class DecimalText {
public:
    // Surrounding white space and one leading sign are allowed; nothing else is.
    static std::optional<std::int32_t> ParseInt32(std::string_view text);
    // Also accepts a fraction and an exponent; infinities and NaN are refused.
    static std::optional<float> ParseFloat(std::string_view text);
    static std::string_view Trim(std::string_view text);
};

}  // namespace VelkUtil
