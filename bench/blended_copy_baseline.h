#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game_bench_support.h"

namespace bench {

// The yardstick of the frame benchmarks: one full-screen blended copy of a 480 x 800 texture
// onto a 480 x 800 software renderer, as the game's headless backend draws. With opaque
// pixels (the strict yardstick the goals are set in) SDL's blender takes its quick path for
// each pixel; with translucent ones (alpha sweeping 0..255 across each row) it blends them
// all, which costs about three times as much.
class BlendedCopyBaseline {
public:
    static constexpr int WIDTH = 480;
    static constexpr int HEIGHT = 800;

    explicit BlendedCopyBaseline(bool translucent = false) {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        SDL_Surface* picture =
            SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < HEIGHT; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(
                static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch);
            for (int x = 0; x < WIDTH; ++x) {
                const std::uint32_t alpha =
                    translucent ? static_cast<std::uint32_t>(x * 255 / (WIDTH - 1)) : 255u;
                row[x] = alpha << 24 | static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF) << 16 |
                         static_cast<std::uint32_t>(y & 0xFF) << 8 | 0x40u;
            }
        }
        texture_ = SDL_CreateTextureFromSurface(renderer_, picture);
        SDL_FreeSurface(picture);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, 0x47, 0x2E, 0x1B, 0xFF);
    }
    ~BlendedCopyBaseline() {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }
    BlendedCopyBaseline(const BlendedCopyBaseline&) = delete;
    BlendedCopyBaseline& operator=(const BlendedCopyBaseline&) = delete;

    bool ok() const { return texture_ != nullptr; }

    // One copy, carried out (the software renderer queues until flushed).
    double CopySeconds() {
        SDL_RenderClear(renderer_);
        SDL_RenderFlush(renderer_);
        const auto start = Clock::now();
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderFlush(renderer_);
        return SecondsSince(start);
    }

    // The median of `copies` single copies; the median shrugs off a preempted one.
    double MedianSeconds(int copies = 101) {
        std::vector<double> times;
        for (int i = 0; i < copies; ++i)
            times.push_back(CopySeconds());
        std::nth_element(times.begin(), times.begin() + copies / 2, times.end());
        return times[static_cast<size_t>(copies / 2)];
    }

private:
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

// The copy, measured before and after a benchmark's own loop so that both see the same
// machine; a frame benchmark reports its mean frame as a multiple of it. The lower of the
// two is taken, so a busy moment during one of them cannot flatter the frame.
// x_copy is against the strict yardstick, x_copy_alpha against the translucent one.
class CopyYardstick {
public:
    void Before() {
        before_ = opaque_.MedianSeconds();
        beforeAlpha_ = translucent_.MedianSeconds();
    }
    void Report(benchmark::State& state, double meanFrameSeconds) {
        const double copy = std::min(before_, opaque_.MedianSeconds());
        const double copyAlpha = std::min(beforeAlpha_, translucent_.MedianSeconds());
        state.counters["copy_us"] = copy * 1e6;
        state.counters["x_copy"] = meanFrameSeconds / copy;
        state.counters["x_copy_alpha"] = meanFrameSeconds / copyAlpha;
    }

private:
    BlendedCopyBaseline opaque_{false};
    BlendedCopyBaseline translucent_{true};
    double before_ = 0;
    double beforeAlpha_ = 0;
};

// The yardsticks on their own, for the table: 0 opaque pixels, 1 translucent ones.
inline void BM_BaselineBlendedCopy(benchmark::State& state) {
    BlendedCopyBaseline baseline(state.range(0) != 0);
    if (!baseline.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(baseline.CopySeconds());
}

}  // namespace bench
