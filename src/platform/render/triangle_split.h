#pragma once

#include <span>
#include <vector>

#include "platform/render/vertex.h"

namespace platform {

// SDL's software triangles multiply a texel coordinate by twice the triangle's area (in its
// half-pixel fixed point) in 32 bits, so a large triangle of a large texture (a turned
// backdrop at three pixels a unit) samples memory outside the texture. Such a triangle is
// cut into four at its edges' midpoints until each piece fits; the pieces map the texture
// as the whole did.
class TriangleSplit {
public:
    // Whether every triangle (three indices each, or three corners each without indices)
    // is small enough for a texture whose longer side is `textureSide` pixels.
    static bool Fits(std::span<const Vertex> vertices, std::span<const int> indices,
                     int textureSide);
    // The triangles as a list of corners, three a triangle, each cut until it fits; a piece
    // that still does not fit after several cuts (a wild coordinate) is left out.
    static void Split(std::span<const Vertex> vertices, std::span<const int> indices,
                      int textureSide, std::vector<Vertex>& out);

private:
    static bool Fits(const Vertex& a, const Vertex& b, const Vertex& c, int textureSide);
    static void Cut(const Vertex& a, const Vertex& b, const Vertex& c, int textureSide, int depth,
                    std::vector<Vertex>& out);
};

}  // namespace platform
