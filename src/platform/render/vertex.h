#pragma once

#include "platform/core/color.h"
#include "platform/core/vector2.h"

namespace platform {

// One corner of drawn geometry: position in output pixels (y down), tint, texture
// coordinates in 0..1.
struct Vertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

}  // namespace platform
