#pragma once

namespace platform {

// A rectangle in output pixels, y down.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    constexpr bool operator==(const PixelRect&) const = default;
};

}  // namespace platform
