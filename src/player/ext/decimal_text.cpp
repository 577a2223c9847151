/*
 * Reads integers and floats from text without regard to the locale. Both parsers trim white space,
 * settle the leading sign themselves where std::from_chars would be too strict or too lax, and
 * then require it to consume everything that remains. Any failure, including empty text, gives
 * nullopt, not zero.
 */
#include "player/ext/decimal_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace VelkUtil {
namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::string_view DecimalText::Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::int32_t> DecimalText::ParseInt32(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would accept a second sign; digits only from here.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr std::uint64_t maxPositive = std::numeric_limits<std::int32_t>::max();
    // The negative side reaches one further: magnitude 2147483648 is accepted with "-" and refused
    // without it.
    if (magnitude > maxPositive + (negative ? 1 : 0))
        return std::nullopt;
    // Negating in 64 bits avoids overflow, since 2147483648 does not fit in an int32 before the
    // sign is applied.
    const auto signedValue = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -signedValue : signedValue);
}

std::optional<float> DecimalText::ParseFloat(std::string_view text) {
    text = Trim(text);
    // from_chars takes "-" but not "+"; either way only one sign is allowed.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this check "+-1" would read as -1, because from_chars takes the minus itself.
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    float value = 0.0f;
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan" as floats, hence the isfinite test; trailing text
    // such as "1.5x" fails the end test.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace VelkUtil
