/*
 * Computes colours by value, usable in constant expressions, and clamps no result.
 */
#pragma once

#include <cstdint>

namespace platform {

// Linear RGBA in 0..1, as the design gives colours.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const = default;
    // Alpha multiplies too, so two half-transparent colours give 0.25; opaque white changes
    // nothing.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // The float divisor keeps fractions: 51 becomes 0.2, where integer division would give 0.
    static constexpr Color FromRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // A t outside 0..1 extrapolates: black to white at 1.5 gives 1.5 in r, g and b.
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
};

}  // namespace platform
