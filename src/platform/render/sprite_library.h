#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/sprite.h"

namespace platform {

// Sprites by name: "sprite/<name>.png" under the resources, rasterised at build time.
// A missing sprite is logged once and answers null.
class SpriteLibrary {
public:
    static SpritePtr Get(std::string_view name);
    // A picture loaded by resource path ("texture/char_01"), one pixel per unit.
    static SpritePtr LoadTexture(std::string_view path);
    static void Clear();
};

}  // namespace platform
