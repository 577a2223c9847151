#pragma once

#include <SDL_surface.h>

#include <algorithm>
#include <cstdint>

#include "platform/text/text_renderer.h"

namespace platform::text_test {

// One renderer for the whole program: opening the CJK collections is the slow part.
inline TextRenderer& SharedRenderer() {
    static TextRenderer renderer;
    return renderer;
}

struct InkBox {
    int left = 0;
    int top = 0;
    int right = -1;  // inclusive; right < left when nothing is opaque
    int bottom = -1;
    int pixels = 0;
    bool empty() const { return pixels == 0; }
};

// Where alpha reaches `threshold`, within rows [firstRow, lastRow).
inline InkBox FindInk(const SDL_Surface* surface, int firstRow = 0, int lastRow = -1,
                      std::uint32_t threshold = 128) {
    InkBox box{surface->w, surface->h, -1, -1, 0};
    const int endRow = lastRow < 0 ? surface->h : std::min(lastRow, surface->h);
    for (int y = std::max(0, firstRow); y < endRow; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] >> 24) >= threshold) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.pixels;
            }
        }
    }
    return box;
}

}  // namespace platform::text_test
