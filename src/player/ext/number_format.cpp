/*
 * Prints an integer with a comma between groups of three digits.
 */
#include "player/ext/number_format.h"

namespace VelkUtil {

std::string NumberFormat::Grouped(std::int64_t value) {
    const bool negative = value < 0;
    // Unsigned, so the smallest value has a magnitude too.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: 1234567 gets them at i = 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

}  // namespace VelkUtil
