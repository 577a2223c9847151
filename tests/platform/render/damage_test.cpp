/*
 * Checks how changed areas of a frame are found, merged and sent to a window that keeps its
 * pixels. The first tests work on plain data: Damage gathers rectangles within an output, and
 * FrameRecord compares two recorded frames and adds what differs to a Damage. The fixture's tests
 * then drive a real Renderer on a dummy window, copying just the rectangles it reports as sent
 * into a model of the display. A pixel that changed without being sent stays old in that model and
 * is counted as stale.
 */
#include "platform/render/damage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/core/reset_registry.h"
#include "platform/render/frame_record.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace platform {
namespace {

constexpr PixelRect OUTPUT{0, 0, 100, 100};

// In reading order: which rectangle is named first is not the point.
std::vector<PixelRect> Sorted(std::vector<PixelRect> rects) {
    // The tie compares y first, then x, and then the sizes, so two lists with the same rectangles
    // always end up in the same order.
    std::sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) {
        return std::tie(a.y, a.x, a.width, a.height) < std::tie(b.y, b.x, b.width, b.height);
    });
    return rects;
}

TEST(Damage, MergesWhatTouchesAndKeepsToTheOutput) {
    struct Row {
        const char* name;
        std::vector<PixelRect> added;
        std::vector<PixelRect> expected;
        bool everything;
    };
    // A 100x61 area is 6100 of the 10000 pixels, enough to be widened to the whole output with
    // everything() set. Nine separate squares are too many to keep, so they become their bounding
    // box: the last starts at 80 and is 2 wide, which gives 82x2. That is a small area, so
    // everything() stays false.
    const std::vector<Row> rows = {
        {"nothing", {}, {}, false},
        {"an empty area", {{10, 10, 0, 5}}, {}, false},
        {"outside the output", {{150, 10, 5, 5}, {-20, -20, 10, 10}}, {}, false},
        {"clipped to the output", {{-5, 90, 10, 20}}, {{0, 90, 5, 10}}, false},
        {"apart", {{0, 0, 5, 5}, {50, 50, 5, 5}}, {{0, 0, 5, 5}, {50, 50, 5, 5}}, false},
        {"touching", {{0, 0, 5, 5}, {5, 0, 5, 5}}, {{0, 0, 10, 5}}, false},
        // The third joins the first two, which then reach the second.
        {"a chain", {{0, 0, 4, 4}, {8, 0, 4, 4}, {3, 0, 6, 2}}, {{0, 0, 12, 4}}, false},
        {"most of the output", {{0, 0, 100, 61}}, {OUTPUT}, true},
        {"too many apart",
         {{0, 0, 2, 2},
          {10, 0, 2, 2},
          {20, 0, 2, 2},
          {30, 0, 2, 2},
          {40, 0, 2, 2},
          {50, 0, 2, 2},
          {60, 0, 2, 2},
          {70, 0, 2, 2},
          {80, 0, 2, 2}},
         {{0, 0, 82, 2}},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Damage damage(OUTPUT);
        for (const PixelRect& r : row.added)
            damage.Add(r);
        EXPECT_EQ(damage.everything(), row.everything);
        EXPECT_EQ(Sorted(damage.rects()), Sorted(row.expected));
        EXPECT_EQ(damage.empty(), row.expected.empty());
    }
}

// Corners run from the top left to the top right, bottom right and bottom left, with texture
// coordinates to match. INDICES relies on this order to split the quad into two triangles along
// the diagonal from corner 0 to corner 2.
std::array<Vertex, 4> Quad(float x0, float y0, float x1, float y1, Color color = Color::White()) {
    return {{{{x0, y0}, color, {0, 0}},
             {{x1, y0}, color, {1, 0}},
             {{x1, y1}, color, {1, 1}},
             {{x0, y1}, color, {0, 1}}}};
}

constexpr int INDICES[] = {0, 1, 2, 0, 2, 3};

// A frame: a clear, a backdrop, an optional clip, then a few quads.
struct Scene {
    Color clear = Color::Black();
    std::optional<PixelRect> clip;
    std::vector<std::array<Vertex, 4>> quads;

    // The backdrop is recorded before the clip, so the clip applies to the quads alone. AddClip is
    // called even when there is no clip, so two scenes with equally many quads record the same
    // sequence of calls and differ just in their values.
    FrameRecord Record() const {
        FrameRecord record;
        record.Begin(clear);
        record.AddMesh(nullptr, Quad(0, 0, 100, 100, Color{0.2f, 0.2f, 0.2f, 1}), INDICES);
        record.AddClip(clip);
        for (const auto& quad : quads)
            record.AddMesh(nullptr, quad, INDICES);
        return record;
    }
};

TEST(FrameRecordChanges, NameWhereAMeshWasAndIsWithinItsClip) {
    const Scene before{Color::Black(), std::nullopt, {Quad(10, 10, 20, 20), Quad(60, 60, 70, 70)}};
    struct Row {
        const char* name;
        Scene after;
        std::vector<PixelRect> expected;
        bool everything = false;
    };
    // Each copy gets a single change below, so a row's damage can come from that change alone.
    Scene moved = before, recoloured = before, beyond = before, cleared = before, clipped = before,
          more = before;
    moved.quads[1] = Quad(80.5f, 60, 90.5f, 70);
    recoloured.quads[0] = Quad(10, 10, 20, 20, Color{1, 0, 0, 1});
    // This quad leaves the 100x100 output, so its new place adds nothing and just the area it left
    // needs repainting.
    beyond.quads[1] = Quad(300, 300, 310, 310);
    cleared.clear = Color::White();
    clipped.clip = PixelRect{0, 0, 50, 50};
    more.quads.push_back(Quad(1, 1, 2, 2));
    std::vector<Row> rows;
    // A moved quad reads 60 to 70 before, which the margin widens to 58 to 72, 14 pixels. Its new
    // place, 80.5 to 90.5, becomes 78.5 to 92.5 and is rounded outwards to 78 to 93, 15 pixels.
    rows.push_back({"the same frame", before, {}});
    // Two pixels around the geometry, where it was and where it is.
    rows.push_back({"a quad moved", moved, {{58, 58, 14, 14}, {78, 58, 15, 14}}});
    rows.push_back({"a quad's colour", recoloured, {{8, 8, 14, 14}}});
    rows.push_back({"a quad beyond the output", beyond, {{58, 58, 14, 14}}});
    // A new clear colour, a new clip or a different number of meshes is not narrowed down to an
    // area: the whole output counts as changed.
    rows.push_back({"a new clear colour", cleared, {OUTPUT}, true});
    rows.push_back({"a new clip", clipped, {OUTPUT}, true});
    rows.push_back({"a quad more", more, {OUTPUT}, true});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Damage damage(OUTPUT);
        row.after.Record().AddChangesSince(before.Record(), damage);
        EXPECT_EQ(damage.everything(), row.everything);
        EXPECT_EQ(Sorted(damage.rects()), Sorted(row.expected));
    }
}

TEST(FrameRecordChanges, AreKeptToTheClipTheMeshIsDrawnIn) {
    const Scene before{Color::Black(), PixelRect{0, 0, 15, 100}, {Quad(10, 10, 20, 20)}};
    const Scene after{Color::Black(), PixelRect{0, 0, 15, 100}, {Quad(10, 30, 20, 40)}};
    Damage damage(OUTPUT);
    after.Record().AddChangesSince(before.Record(), damage);
    // With its margin the quad spans x from 8 to 22, but the clip ends at 15, which leaves a width
    // of 7. Vertically the old and new places, 8 to 22 and 28 to 42, do not touch, so they stay
    // two rectangles.
    EXPECT_EQ(Sorted(damage.rects()), (std::vector<PixelRect>{{8, 8, 7, 14}, {8, 28, 7, 14}}));
}

TEST(FrameRecordChanges, AnUndefinedCoordinateReachesAcrossTheOutput) {
    const Scene before{Color::Black(), std::nullopt, {Quad(10, 10, 20, 20)}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Scene after{Color::Black(), std::nullopt, {Quad(nan, 10, 20, 20)}};
    Damage damage(OUTPUT);
    after.Record().AddChangesSince(before.Record(), damage);
    // A NaN in x gives no usable horizontal bounds, so the full width is taken, while y is still
    // known and runs from 8 to 22. The quad's old place lies inside that band and merges into it.
    EXPECT_EQ(damage.rects(), (std::vector<PixelRect>{{0, 8, 100, 14}}));
}

// A window of SDL's dummy video system drawn by the software renderer: it keeps its pixels,
// so the renderer sends it only what changed.
class KeptWindowTest : public ::testing::Test {
protected:
    static constexpr int W = 120, H = 90;
    // The driver hint has to be set before the video subsystem starts, as SDL picks its driver
    // then. A failed ASSERT here skips the test body but not TearDown, which must cope with a
    // window that was never made.
    void SetUp() override {
        ResetRegistry::ResetAll();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("kept", 0, 0, W, H, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_Renderer* native = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(native, nullptr) << SDL_GetError();
        renderer = std::make_unique<Renderer>(native, nullptr);
        screen.assign(static_cast<size_t>(W) * H, 0);
    }
    // The renderer goes before the window it draws into, and both go before the video subsystem
    // ends.
    void TearDown() override {
        renderer.reset();
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }
    // The pitch is in bytes, so dividing by 4 gives the step in 32-bit pixels. The mask drops the
    // top byte, which holds no colour.
    std::uint32_t Drawn(int x, int y) const {
        const SDL_Surface* s = SDL_GetWindowSurface(window);
        return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFF;
    }
    // What the display shows: the pixels of every rectangle sent so far, the latest on top.
    void Present() {
        // lastSent() describes the latest present, so its rectangles are copied right after the
        // call. Pixels outside them keep what earlier frames left there.
        renderer->Present();
        for (const PixelRect& r : renderer->lastSent())
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    screen[static_cast<size_t>(y) * W + x] = Drawn(x, y);
    }
    // Looks at the whole window rather than just the sent rectangles, which is how a change that
    // was left out comes to light.
    int StalePixels() const {
        int stale = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                stale += screen[static_cast<size_t>(y) * W + x] != Drawn(x, y);
        return stale;
    }
    // Overlapping rectangles would be counted once each, so this measures the pixels sent, not the
    // pixels covered.
    long SentArea() const {
        long area = 0;
        for (const PixelRect& r : renderer->lastSent())
            area += static_cast<long>(r.width) * r.height;
        return area;
    }
    // Opaque and half-transparent pixels alternate, so blending matters and a shift by a single
    // pixel changes the picture.
    std::shared_ptr<Texture> Checker(int size) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                static_cast<std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                    (x + y) % 2 != 0 ? 0xFFFF8000u : 0x80004080u;
        auto texture = renderer->TextureFromSurface(s);
        SDL_FreeSurface(s);
        return texture;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::vector<std::uint32_t> screen;
};

// Frames like the title's at rest: a backdrop, a button that pulses (scaled, blended) and a
// label that moves now and then; whatever was sent, the display ends up with every frame.
TEST_F(KeptWindowTest, WhatIsSentBringsTheDisplayToEveryFrame) {
    auto backdrop = Checker(W);
    auto button = Checker(16);
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        // The scale climbs from 1.0 to 1.09 over ten frames and then drops back, so the button
        // also shrinks and uncovers backdrop.
        const float scale = 1.0f + 0.1f * static_cast<float>(frame % 10) / 10.0f;
        const float half = 20 * scale;
        renderer->Clear(Color::Black());
        renderer->DrawGeometry(backdrop.get(), Quad(0, 0, W, H), INDICES);
        renderer->DrawGeometry(button.get(), Quad(60 - half, 45 - half, 60 + half, 45 + half),
                               INDICES);
        // The label stays put for eight frames and then jumps 3 pixels: x is 5 in frames 0 to 7, 8
        // in frames 8 to 15, and so on.
        const float labelX = static_cast<float>(5 + (frame / 8) * 3);
        renderer->DrawGeometry(nullptr, Quad(labelX, 5, labelX + 12, 12, Color{0, 0, 1, 0.5f}),
                               INDICES);
        Present();
        EXPECT_EQ(StalePixels(), 0);
        // Frame 1 puts the scaled backdrop on a picture, and sends it all.
        if (frame > 1) {
            // The limit is 5400 of 10800 pixels. The button is under 44 pixels a side, so even
            // with a margin around it and the small label it stays well below that.
            EXPECT_LT(SentArea(), W * H / 2) << "a small change sends a small area";
        }
    }
}

// A turned texture is drawn as triangles the first time and from a picture once it repeats:
// its record is the same, its pixels need not be, and the display follows them.
TEST_F(KeptWindowTest, ADrawFirstPutOnAPictureIsSentAgain) {
    auto sprite = Checker(32);
    // The corners of a 50-pixel square turned by 0.3 radians about (60, 45), in the same order as
    // Quad's.
    const float c = std::cos(0.3f) * 25, s = std::sin(0.3f) * 25;
    const std::array<Vertex, 4> turned = {{{{60 - c + s, 45 - s - c}, Color::White(), {0, 0}},
                                           {{60 + c + s, 45 + s - c}, Color::White(), {1, 0}},
                                           {{60 + c - s, 45 + s + c}, Color::White(), {1, 1}},
                                           {{60 - c - s, 45 - s + c}, Color::White(), {0, 1}}}};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        renderer->Clear(Color::Black());
        // This small square moves one pixel a frame in the far corner, so no frame is a plain
        // repeat of the last, and its own damage does not reach the sprite. Pixels that change
        // under the sprite must be sent on the sprite's account.
        renderer->DrawGeometry(nullptr, Quad(float(frame), 0, float(frame) + 4, 4), INDICES);
        renderer->DrawGeometry(sprite.get(), turned, INDICES);
        Present();
        EXPECT_EQ(StalePixels(), 0);
    }
}

TEST_F(KeptWindowTest, AWindowThatLostItsPixelsIsSentAllOfTheFrame) {
    auto draw = [&] {
        renderer->Clear(Color::Black());
        renderer->DrawGeometry(nullptr, Quad(10, 10, 30, 30, Color{1, 0, 0, 1}), INDICES);
    };
    draw();
    Present();
    // Nothing has been shown yet, so the first frame goes out whole.
    EXPECT_EQ(SentArea(), W * H);
    draw();
    // The same drawing would otherwise count as a repeat. Forgetting what the window shows forces
    // a full send, and the next identical frame is a repeat again.
    renderer->InvalidateShown();
    Present();
    EXPECT_EQ(SentArea(), W * H);
    draw();
    Present();
    EXPECT_TRUE(renderer->lastFrameStats().repeated);
}

}  // namespace
}  // namespace platform
