#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class TextAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };

// How a string is set. Equal styles render identical pixels, so (text, style) keys caches.
struct TextStyle {
    float pixelSize = 24.0f;  // font size in output pixels; rounded to whole pixels
    bool bold = false;
    int wrapWidth = 0;  // output pixels, outline included; 0 = break only at '\n'
    // Where each line sits inside the block. The block is as wide as its widest line, so a
    // caller placing it in a wider box aligns the block itself the same way.
    TextAlign align = TextAlign::Left;
    float lineSpacing = 1.0f;     // multiple of the font's line height
    int outline = 0;              // outline thickness in pixels, 0 = none
    std::string language = "en";  // en ko ja zh-Hans zh-Hant de fr es th id
    bool operator==(const TextStyle&) const = default;
};

struct TextStyleHash {
    std::size_t operator()(const TextStyle& style) const;
};

}  // namespace platform

template <>
struct std::hash<platform::TextStyle> {
    std::size_t operator()(const platform::TextStyle& style) const {
        return platform::TextStyleHash{}(style);
    }
};
