#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/vector2.h"

namespace platform {

// A picture by name and size. It holds no pixels: the renderer's SpriteLibrary finds them
// by the sprite's id when it is drawn, so a sprite may outlive any renderer.
struct Sprite {
    std::string name;
    Vector2 unitSize;  // in reference units
    // Nine-slice borders in reference units (left, bottom, right, top); zero when not sliced.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    // Copies share it, and with it their pixels.
    std::uint64_t id = NewId();

    Vector2 size() const { return unitSize; }
    bool hasBorder() const {
        return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0;
    }
    static std::uint64_t NewId();
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace platform
