/*
 * Checks a cache that hands back stored textures by byte key, with the caller passing in the frame
 * number as its clock. A draw is first reported through Repeats, its picture then goes in with
 * Store, and later frames fetch it with Find. The fixture's software renderer makes the textures,
 * whose sizes set the byte counts the tests compare.
 */
#include "platform/render/picture_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/renderer.h"

namespace platform {
namespace {

std::vector<std::byte> Key(const std::string& text) {
    std::vector<std::byte> key(text.size());
    std::memcpy(key.data(), text.data(), text.size());
    return key;
}

class PictureCacheTest : public ::testing::Test {
protected:
    PictureCacheTest() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = std::make_unique<Renderer>(SDL_CreateSoftwareRenderer(surface_), surface_);
    }
    // A picture of `side` x `side` pixels: side * side * 4 bytes.
    std::shared_ptr<Texture> Picture(int side) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
        // The surface is freed right after this, so the texture must not depend on its pixels.
        auto texture = renderer_->TextureFromSurface(s);
        SDL_FreeSurface(s);
        return texture;
    }

    SDL_Surface* surface_;
    std::unique_ptr<Renderer> renderer_;
};

TEST_F(PictureCacheTest, ADrawIsWorthAPictureWhenItComesBackSoon) {
    PictureCache cache(1 << 20);
    const auto key = Key("bread 40x40");
    struct Step {
        std::uint64_t frame;
        bool repeats;
    };
    // Seen for the first time, again in the same and the next frame, then after a long gap.
    const Step steps[] = {{10, false}, {10, true}, {11, true}, {41, true}, {200, false}};
    // One cache sees all the steps, so each answer depends on the frame before: a gap of 30 (11 to
    // 41) still repeats, one of 159 (41 to 200) does not.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.frame);
        EXPECT_EQ(cache.Repeats(key, step.frame), step.repeats);
    }
    // Repeats only notes the draw; there is nothing to find until Store.
    EXPECT_EQ(cache.Find(key, 200), nullptr);
    cache.Store(key, Picture(4), 200);
    EXPECT_NE(cache.Find(key, 201), nullptr);
    EXPECT_EQ(cache.Find(Key("bread 41x41"), 201), nullptr);
}

TEST_F(PictureCacheTest, StaysWithinItsBudgetDroppingTheLeastRecentlyUsed) {
    // Room for exactly three pictures of 1024 bytes, so the fourth pushes one out.
    PictureCache cache(3 * 16 * 16 * 4);
    const char* names[] = {"a", "b", "c", "d"};
    std::uint64_t frame = 1;
    for (const char* name : names) {
        cache.Repeats(Key(name), frame);
        cache.Store(Key(name), Picture(16), frame);
        // Last uses are then b at 2, c at 3 and a at 4, so storing d at 5 must drop b.
        if (std::string(name) == "c")
            cache.Find(Key("a"), ++frame);  // "a" is used again, "b" is not
        ++frame;
    }
    EXPECT_LE(cache.bytes(), 3u * 16 * 16 * 4);
    EXPECT_EQ(cache.Find(Key("b"), frame), nullptr);
    EXPECT_NE(cache.Find(Key("d"), frame), nullptr);
}

TEST_F(PictureCacheTest, PicturesUnusedForAWhileGo) {
    PictureCache cache(1 << 20);
    cache.Repeats(Key("kept"), 1);
    cache.Store(Key("kept"), Picture(4), 1);
    cache.Repeats(Key("idle"), 1);
    cache.Store(Key("idle"), Picture(4), 1);
    for (std::uint64_t frame = 2; frame < 300; ++frame)
        cache.Find(Key("kept"), frame);
    // By now "kept" was used one frame ago and "idle" 299 frames ago.
    cache.Trim(300);
    EXPECT_EQ(cache.pictureCount(), 1u);
    EXPECT_NE(cache.Find(Key("kept"), 300), nullptr);
    EXPECT_EQ(cache.bytes(), 4u * 4 * 4);
}

}  // namespace
}  // namespace platform
