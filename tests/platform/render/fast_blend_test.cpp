#include "platform/render/fast_blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace platform {
namespace {

int WorstChannel(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

// The pictures must stay the pictures SDL's software renderer draws: blended by FastBlend or
// by SDL_BlitSurface, every colour channel of every pixel within two levels, over opaque and
// translucent targets and widths that do not fill the last group of eight.
TEST(FastBlend, BlendsAsSdlDoes) {
    std::mt19937 random(7);
    struct Case {
        const char* name;
        int width, height;
        bool translucentTarget;
    };
    const Case cases[] = {
        {"wide", 67, 9, false}, {"narrow", 5, 3, false}, {"over translucent", 33, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* source =
            SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* target =
            SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_ARGB8888);
        const int n = c.width * c.height;
        auto* s = static_cast<std::uint32_t*>(source->pixels);
        auto* t = static_cast<std::uint32_t*>(target->pixels);
        std::vector<std::uint32_t> mine(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // A third of the pixels opaque, a third clear, a third in between.
            const std::uint32_t alpha = i % 3 == 0 ? 255u : i % 3 == 1 ? 0u : random() & 0xFF;
            s[i] = alpha << 24 | (random() & 0xFFFFFF);
            t[i] = (c.translucentTarget ? (random() & 0xFF) << 24 : 0xFF000000u) |
                   (random() & 0xFFFFFF);
            mine[static_cast<size_t>(i)] = t[i];
        }
        FastBlend::Blend(s, c.width, mine.data(), c.width, c.width, c.height);
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
        ASSERT_EQ(SDL_BlitSurface(source, nullptr, target, nullptr), 0);
        int worst = 0;
        for (int i = 0; i < n; ++i)
            worst = std::max(
                worst, WorstChannel(mine[static_cast<size_t>(i)] & 0xFFFFFFu, t[i] & 0xFFFFFFu));
        EXPECT_LE(worst, 2);
        SDL_FreeSurface(source);
        SDL_FreeSurface(target);
    }
}

}  // namespace
}  // namespace platform
