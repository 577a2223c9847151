/*
 * Checks the mapping between output pixels and a 480 x 800 canvas that is scaled uniformly and
 * centred in the output. One table of window sizes drives the first three tests: scale, offset and
 * visible rectangle, then the corners, then the inverse and matrix paths. Later tests cover bands
 * reserved at the top or bottom and the process-wide current scaler with its reserve rule. That
 * state outlives a test, so tests that change it end by setting 480 x 800 again.
 */
#include "platform/ui/canvas_scaler.h"

#include <gtest/gtest.h>

#include "platform/core/reset_registry.h"

namespace platform {
namespace {

// Scale is the smaller of width / 480 and height / 800, and the offset is half of what the scaled
// area leaves over. The offset has y down, the visible rectangle y up, and a left margin appears
// there as a negative x.
struct WindowCase {
    const char* name;
    int width, height;
    float scale;
    Vector2 offset;  // pixels
    Rect visible;    // canvas units
};

// For 1920 x 1080 the height decides: 1080 / 800 = 1.35, the area is 648 px wide and (1920 - 648)
// / 2 = 636 is left on either side. For 400 x 1000 the width decides; the margin of about 166.7 px
// is 200 canvas units, so the visible rectangle starts at y -200 and is 1200 high.
constexpr WindowCase WINDOWS[] = {
    {"reference size", 480, 800, 1.0f, {0, 0}, {0, 0, 480, 800}},
    {"double density", 960, 1600, 2.0f, {0, 0}, {0, 0, 480, 800}},
    {"landscape pillarbox", 1920, 1080, 1.35f, {636, 0}, {-636 / 1.35f, 0, 1920 / 1.35f, 800}},
    {"tall letterbox",
     400,
     1000,
     400 / 480.0f,
     {0, 500 - 400 / 480.0f * 400},
     {0, -(500 - 400 / 480.0f * 400) / (400 / 480.0f), 480, 1000 / (400 / 480.0f)}},
    {"one pixel", 1, 1, 1 / 800.0f, {0.2f, 0}, {-160, 0, 800, 800}},
    {"zero size is one pixel", 0, 0, 1 / 800.0f, {0.2f, 0}, {-160, 0, 800, 800}},
};

TEST(CanvasScaler, FitsTheReferenceAreaCentred) {
    for (const WindowCase& c : WINDOWS) {
        SCOPED_TRACE(c.name);
        CanvasScaler scaler(c.width, c.height);
        EXPECT_FLOAT_EQ(scaler.scale(), c.scale);
        EXPECT_NEAR(scaler.offset().x, c.offset.x, 1e-3);
        EXPECT_NEAR(scaler.offset().y, c.offset.y, 1e-3);
        Rect visible = scaler.VisibleRect();
        EXPECT_NEAR(visible.x, c.visible.x, 1e-2);
        EXPECT_NEAR(visible.y, c.visible.y, 1e-2);
        EXPECT_NEAR(visible.width, c.visible.width, 1e-2);
        EXPECT_NEAR(visible.height, c.visible.height, 1e-2);
    }
}

TEST(CanvasScaler, CornersLandOnTheReferenceAreaWithYDown) {
    for (const WindowCase& c : WINDOWS) {
        SCOPED_TRACE(c.name);
        CanvasScaler scaler(c.width, c.height);
        Vector2 topLeft = scaler.CanvasToPixel({0, 800});
        Vector2 bottomRight = scaler.CanvasToPixel({480, 0});
        EXPECT_NEAR(topLeft.x, c.offset.x, 1e-3);
        EXPECT_NEAR(topLeft.y, c.offset.y, 1e-3);
        EXPECT_NEAR(bottomRight.x, c.offset.x + 480 * c.scale, 1e-3);
        EXPECT_NEAR(bottomRight.y, c.offset.y + 800 * c.scale, 1e-3);
        // The visible rectangle's corners are the output's corners.
        Rect v = scaler.VisibleRect();
        Vector2 outputCorner = scaler.CanvasToPixel({v.x + v.width, v.y});
        EXPECT_NEAR(outputCorner.x, scaler.outputWidth(), 1e-2);
        EXPECT_NEAR(outputCorner.y, scaler.outputHeight(), 1e-2);
    }
}

TEST(CanvasScaler, PixelAndCanvasRoundTrip) {
    // {-50, 900} lies outside the reference area, so the conversions must not clamp.
    const Vector2 points[] = {{0, 0}, {240, 400}, {480, 800}, {-50, 900}, {13.25f, 777.5f}};
    for (const WindowCase& c : WINDOWS) {
        SCOPED_TRACE(c.name);
        CanvasScaler scaler(c.width, c.height);
        Affine matrix = scaler.CanvasToPixelMatrix();
        for (Vector2 p : points) {
            Vector2 pixel = scaler.CanvasToPixel(p);
            Vector2 back = scaler.PixelToCanvas(pixel);
            // Looser than the pixel checks: at a scale of 1/800 a rounding error in pixels grows
            // 800 times on the way back to canvas units.
            EXPECT_NEAR(back.x, p.x, 1e-2);
            EXPECT_NEAR(back.y, p.y, 1e-2);
            Vector2 viaMatrix = matrix.Apply(p);
            EXPECT_NEAR(viaMatrix.x, pixel.x, 1e-3);
            EXPECT_NEAR(viaMatrix.y, pixel.y, 1e-3);
        }
    }
}

TEST(CanvasScaler, CurrentFollowsTheOutputSize) {
    CanvasScaler::SetCurrent(960, 1600);
    EXPECT_FLOAT_EQ(CanvasScaler::Current().scale(), 2.0f);
    CanvasScaler::SetCurrent(480, 800);
    EXPECT_FLOAT_EQ(CanvasScaler::Current().scale(), 1.0f);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A band kept for the ads banner: the reference area fits in the rest of the window, the
// visible rectangle (what expanded canvases cover) stops at the band, the window rectangle
// does not.
TEST(CanvasScaler, ReservedBandsStayOutOfTheGameArea) {
    // A 50 px band leaves 750 of 800 rows, so the scale is 750 / 800 = 0.9375, the width 450 px
    // and the side margin 15. In the 1000 px window the scale stays 1 and the offset is 50 + (950
    // - 800) / 2 = 125.
    const struct {
        const char* name;
        int width, height;
        CanvasScaler::Reserved reserved;
        float scale;
        Vector2 offset;
    } cases[] = {
        {"portrait, top band", 480, 800, {50, 0}, 0.9375f, {15, 50}},
        {"portrait, bottom band", 480, 800, {0, 50}, 0.9375f, {15, 0}},
        {"tall window: the band comes out of the margin", 480, 1000, {50, 0}, 1.0f, {0, 125}},
        {"a band taller than the window keeps one row", 100, 10, {40, 40}, 1 / 800.0f, {49.7f, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasScaler scaler(c.width, c.height, c.reserved);
        EXPECT_FLOAT_EQ(scaler.scale(), c.scale);
        EXPECT_NEAR(scaler.offset().x, c.offset.x, 1e-2);
        EXPECT_NEAR(scaler.offset().y, c.offset.y, 1e-2);
        // Read back from the scaler, not from the case, because oversized bands are cut down: two
        // bands of 40 do not fit a window 10 high, and the area ends up in its last row, at offset
        // 9.
        const CanvasScaler::Reserved kept = scaler.reserved();
        const Rect visible = scaler.VisibleRect();
        EXPECT_NEAR(scaler.CanvasToPixel({visible.x, visible.y + visible.height}).y, kept.top,
                    1e-2);
        EXPECT_NEAR(scaler.CanvasToPixel({visible.x, visible.y}).y, c.height - kept.bottom, 1e-2);
        EXPECT_NEAR(scaler.CanvasToPixel({visible.x + visible.width, visible.y}).x, c.width, 1e-2);
        const Rect window = scaler.WindowRect();
        EXPECT_NEAR(scaler.CanvasToPixel({window.x, window.y + window.height}).y, 0, 1e-2);
        EXPECT_NEAR(scaler.CanvasToPixel({window.x, window.y}).y, c.height, 1e-2);
        // The reference area lies within the visible rectangle.
        EXPECT_GE(scaler.CanvasToPixel({0, 800}).y, kept.top - 1e-2);
        EXPECT_LE(scaler.CanvasToPixel({0, 0}).y, c.height - kept.bottom + 1e-2);
    }
}

// The counter shows the rule running once per SetCurrent and not again when Current is read.
TEST(CanvasScaler, CurrentAsksTheReserveRuleEachTime) {
    int asked = 0;
    CanvasScaler::SetReserveRule([&asked](int, int height) {
        ++asked;
        return CanvasScaler::Reserved{height / 16, 0};
    });
    CanvasScaler::SetCurrent(480, 800);
    EXPECT_EQ(CanvasScaler::Current().reserved().top, 50);
    CanvasScaler::SetCurrent(480, 1600);
    EXPECT_EQ(CanvasScaler::Current().reserved().top, 100);
    EXPECT_EQ(asked, 2);
    // The rule holds a reference to a local counter, so it has to be removed before the test
    // returns.
    CanvasScaler::SetReserveRule(nullptr);
    CanvasScaler::SetCurrent(480, 1600);
    EXPECT_EQ(CanvasScaler::Current().reserved(), CanvasScaler::Reserved{});
    CanvasScaler::SetCurrent(480, 800);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A test that ran on a wide window leaves nothing for the next: a fresh process lays out for
// the reference window.
TEST(CanvasScaler, AResetLaysOutForTheReferenceWindowWithNothingReserved) {
    CanvasScaler::SetReserveRule([](int, int) { return CanvasScaler::Reserved{20, 0}; });
    CanvasScaler::SetCurrent(1280, 720);
    ResetRegistry::ResetAll();
    EXPECT_EQ(CanvasScaler::Current().outputWidth(), 480);
    EXPECT_EQ(CanvasScaler::Current().outputHeight(), 800);
    // Setting the size again would bring back the 20 px band if the reset had left the rule in
    // place.
    CanvasScaler::SetCurrent(480, 800);
    EXPECT_EQ(CanvasScaler::Current().reserved(), CanvasScaler::Reserved{});
}

}  // namespace
}  // namespace platform
