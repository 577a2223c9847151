/*
 * Cuts a large tilted quad into triangles and checks that the pieces pass the fit test, cover the
 * same area and sample the same texture; a triangle with a NaN corner must vanish. Both cases ask
 * Fits, then let Split fill an empty vector and look at the result.
 */
#include "platform/render/triangle_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace platform {
namespace {

// The cross product is taken in double and made absolute, so the winding of a piece does not
// matter.
double TwiceArea(const Vertex& a, const Vertex& b, const Vertex& c) {
    const Vector2 ab = b.position - a.position, ac = c.position - a.position;
    return std::abs(static_cast<double>(ab.x) * ac.y - static_cast<double>(ab.y) * ac.x);
}

Vertex Corner(float x, float y, float u, float v) {
    return {{x, y}, Color::White(), {u, v}};
}

TEST(TriangleSplit, CutsOnlyWhatIsTooLargeAndKeepsTheTextureWhereItWas) {
    // A tilted square: its edges (1300, 200) and (-200, 1300) are perpendicular and equally long.
    const std::vector<Vertex> quad = {Corner(0, 0, 0, 0), Corner(1300, 200, 1, 0),
                                      Corner(1100, 1500, 1, 1), Corner(-200, 1300, 0, 1)};
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    // The larger last argument is the stricter one: this quad fits at 16 and not at 1024.
    EXPECT_TRUE(TriangleSplit::Fits(quad, indices, 16));
    ASSERT_FALSE(TriangleSplit::Fits(quad, indices, 1024));

    std::vector<Vertex> pieces;
    TriangleSplit::Split(quad, indices, 1024, pieces);
    ASSERT_EQ(pieces.size() % 3, 0u);
    EXPECT_GT(pieces.size(), 6u);
    EXPECT_TRUE(TriangleSplit::Fits(pieces, {}, 1024));
    double area = 0;
    for (size_t i = 0; i < pieces.size(); i += 3) {
        area += TwiceArea(pieces[i], pieces[i + 1], pieces[i + 2]);
        // The texture stays an affine map of the position: u = (x·a + y·b)/d across the quad.
        for (size_t k = i; k < i + 3; ++k) {
            const Vector2 p = pieces[k].position;
            // Projects the position onto the first edge: (1300, 200) gives 1 and (-200, 1300)
            // gives 0.
            EXPECT_NEAR(pieces[k].uv.x, (p.x * 1300 + p.y * 200) / (1300.0 * 1300 + 200 * 200),
                        1e-4);
        }
    }
    EXPECT_NEAR(area, 2 * (1300.0 * 1300 + 200 * 200), 1.0) << "the pieces cover the quad";
}

TEST(TriangleSplit, LeavesOutATriangleWithAWildCorner) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vertex> wild = {Corner(0, 0, 0, 0), Corner(nan, 0, 1, 0),
                                      Corner(0, 10, 0, 1)};
    EXPECT_FALSE(TriangleSplit::Fits(wild, {}, 64));
    std::vector<Vertex> pieces;
    TriangleSplit::Split(wild, {}, 64, pieces);
    EXPECT_TRUE(pieces.empty());
}

}  // namespace
}  // namespace platform
