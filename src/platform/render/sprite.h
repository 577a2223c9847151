#pragma once

#include <memory>
#include <string>

#include "platform/core/vector2.h"
#include "platform/render/texture.h"

namespace platform {

// A picture cut from a texture. Its size in reference units is its pixel size divided by
// pixelsPerUnit (sprites are rasterised at MORVALE_SPRITE_SCALE pixels per unit).
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    int x = 0, y = 0, width = 0, height = 0;  // pixel rectangle in the texture, y down
    float pixelsPerUnit = 1.0f;
    // Nine-slice borders in pixels (left, bottom, right, top); zero when not sliced.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    Vector2 size() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
    bool hasBorder() const {
        return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0;
    }
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace platform
