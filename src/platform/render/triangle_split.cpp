/*
 * Cuts triangles that are too large for a texture into pieces that keep its mapping. The public
 * Fits answers whether a list needs cutting; Split runs each triangle through the recursive Cut,
 * which appends it when the single-triangle Fits passes and otherwise recurses on four smaller
 * ones. An empty index span means the vertices are read in order, three to a triangle.
 */
#include "platform/render/triangle_split.h"

#include <cmath>
#include <cstddef>

namespace platform {
namespace {

// A quarter of the 32-bit range, for SDL's factor of four (half-pixel corners) with room.
constexpr double LIMIT = 1 << 29;
constexpr int MAX_CUTS = 6;  // 4096 pieces

Vertex Midpoint(const Vertex& a, const Vertex& b) {
    return {(a.position + b.position) * 0.5f, Color::Lerp(a.color, b.color, 0.5f),
            (a.uv + b.uv) * 0.5f};
}

const Vertex& Corner(std::span<const Vertex> vertices, std::span<const int> indices, size_t i) {
    return vertices[indices.empty() ? i : static_cast<size_t>(indices[i])];
}

}  // namespace

// Twice the area comes from the cross product, in doubles, so large coordinates do not overflow.
// With a 2048 texture the bound is 262144: a right triangle with legs of 512 just fails, and its
// quarters (65536) pass.
bool TriangleSplit::Fits(const Vertex& a, const Vertex& b, const Vertex& c, int textureSide) {
    const Vector2 ab = b.position - a.position, ac = c.position - a.position;
    const double twiceArea =
        std::abs(static_cast<double>(ab.x) * ac.y - static_cast<double>(ab.y) * ac.x);
    // A NaN corner fails the comparison, as it should.
    return twiceArea * static_cast<double>(textureSide) < LIMIT;
}

bool TriangleSplit::Fits(std::span<const Vertex> vertices, std::span<const int> indices,
                         int textureSide) {
    const size_t corners = indices.empty() ? vertices.size() : indices.size();
    // One or two corners left over at the end are ignored.
    for (size_t i = 0; i + 2 < corners; i += 3) {
        if (!Fits(Corner(vertices, indices, i), Corner(vertices, indices, i + 1),
                  Corner(vertices, indices, i + 2), textureSide))
            return false;
    }
    return true;
}

void TriangleSplit::Split(std::span<const Vertex> vertices, std::span<const int> indices,
                          int textureSide, std::vector<Vertex>& out) {
    // The spans must not view `out`, which is emptied before they are read.
    out.clear();
    const size_t corners = indices.empty() ? vertices.size() : indices.size();
    for (size_t i = 0; i + 2 < corners; i += 3)
        Cut(Corner(vertices, indices, i), Corner(vertices, indices, i + 1),
            Corner(vertices, indices, i + 2), textureSide, 0, out);
}

void TriangleSplit::Cut(const Vertex& a, const Vertex& b, const Vertex& c, int textureSide,
                        int depth, std::vector<Vertex>& out) {
    if (Fits(a, b, c, textureSide)) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    if (depth == MAX_CUTS)
        return;
    const Vertex ab = Midpoint(a, b), bc = Midpoint(b, c), ca = Midpoint(c, a);
    Cut(a, ab, ca, textureSide, depth + 1, out);
    Cut(ab, b, bc, textureSide, depth + 1, out);
    Cut(ca, bc, c, textureSide, depth + 1, out);
    // The middle piece. Like the three corner pieces, it keeps the winding of the whole.
    Cut(ab, bc, ca, textureSide, depth + 1, out);
}

}  // namespace platform
