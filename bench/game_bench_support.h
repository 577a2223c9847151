#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/root/game_scene.h"
#include "app/root/morvale.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"
#include "platform/render/renderer.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A fresh headless game that draws every frame, its start-up begun; false when the
// backend could not start.
inline bool StartHeadlessGame(platform::Application& app) {
    platform::Log::SetEchoToStderr(false);
    platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    platform::ResetRegistry::ResetAll();
    if (!app.Init())
        return false;
    app.SetDrawHeadless(true);
    // Measured as drawn: a frame that repeats the last is drawn too (a window would skip it).
    app.renderer().SetSkipRepeatedFrames(false);
    app.SetStartup(App::GameScene::Build);
    app.Start();
    return true;
}

inline platform::Options HeadlessOptions() {
    auto dir =
        std::filesystem::temp_directory_path() / ("morvale-bench-" + std::to_string(::getpid()));
    platform::Options options;
    options.headless = true;
    options.dataDir = (dir / "data").string();
    options.cacheDir = (dir / "cache").string();
    return options;
}

inline bool TitleShown() {
    return App::Morvale::instance() != nullptr && App::Morvale::instance()->startupFinished();
}

constexpr int MAX_SETUP_FRAMES = 20000;

// Steps frames until `done` holds; false when it never did.
inline bool StepUntil(platform::Application& app, const std::function<bool()>& done,
                      int maxFrames = MAX_SETUP_FRAMES) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        app.Frame(platform::Application::FRAME_SECONDS);
    }
    return done();
}

// A frame that drew nothing, or that SDL refused part of, measured something else than a
// frame: the benchmark stops with an error instead of reporting it.
inline bool FrameDrew(benchmark::State& state, platform::Application& app) {
    const platform::DrawStats& stats = app.renderer().lastFrameStats();
    if (stats.draws > 0 && stats.failures == 0 && !stats.repeated)
        return true;
    state.SkipWithError(stats.draws == 0 ? "a frame drew nothing"
                                         : "the renderer refused draws of a frame");
    return false;
}

// One timed frame for a benchmark on manual time; adds its seconds to `total`.
// Not inlined, so a profiler can be told to look at the measured frames only.
[[gnu::noinline]] inline bool TimedFrame(benchmark::State& state, platform::Application& app,
                                         double& total) {
    const auto start = Clock::now();
    app.Frame(platform::Application::FRAME_SECONDS);
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;
    return FrameDrew(state, app);
}

}  // namespace bench
