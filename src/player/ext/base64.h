#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VelkUtil {

// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks).
class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // ASCII white space anywhere is skipped, as a line break at the end of a file is harmless.
    // Anything else outside the alphabet, a length that is not a multiple of four, padding
    // that is not at the end, or padding bits that are not zero make the text invalid, so
    // every valid text is exactly what Encode writes for its bytes.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace VelkUtil
