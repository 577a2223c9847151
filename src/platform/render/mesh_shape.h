#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "platform/core/color.h"
#include "platform/render/vertex.h"

// What a mesh is, as the painter decides how to draw it. For the render module's .cpp files.
namespace platform::mesh_shape {

// A colour as SDL draws it, eight bits a channel.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

inline Rgba ToRgba(Color c) {
    auto channel = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

inline bool SameRgb(Rgba a, Rgba b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

constexpr Rgba WHITE{255, 255, 255, 255};

struct Bounds {
    float x0, y0, x1, y1;
};

inline Bounds BoundsOf(std::span<const Vertex> vertices) {
    Bounds b{vertices[0].position.x, vertices[0].position.y, vertices[0].position.x,
             vertices[0].position.y};
    for (const Vertex& v : vertices) {
        b.x0 = std::min(b.x0, v.position.x), b.x1 = std::max(b.x1, v.position.x);
        b.y0 = std::min(b.y0, v.position.y), b.y1 = std::max(b.y1, v.position.y);
    }
    return b;
}

// Four corners of an upright rectangle, given as two triangles over them.
inline bool IsUprightRect(std::span<const Vertex> vertices, std::span<const int> indices,
                          const Bounds& b) {
    if (vertices.size() != 4 || indices.size() != 6 || b.x1 - b.x0 < 0.5f || b.y1 - b.y0 < 0.5f)
        return false;
    bool seen[2][2] = {};
    for (const Vertex& v : vertices) {
        const bool right = std::fabs(v.position.x - b.x1) < 0.01f;
        const bool bottom = std::fabs(v.position.y - b.y1) < 0.01f;
        if (!(right || std::fabs(v.position.x - b.x0) < 0.01f) ||
            !(bottom || std::fabs(v.position.y - b.y0) < 0.01f))
            return false;
        seen[right][bottom] = true;
    }
    return seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1];
}

inline bool OneColour(std::span<const Vertex> vertices) {
    const Rgba first = ToRgba(vertices[0].color);
    return std::all_of(vertices.begin(), vertices.end(), [&](const Vertex& v) {
        const Rgba c = ToRgba(v.color);
        return SameRgb(c, first) && c.a == first.a;
    });
}

}  // namespace platform::mesh_shape
