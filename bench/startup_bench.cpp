// Start-up, headless at 480 x 800: from nothing to the first drawn title frame written as a
// screenshot (x_bare: in bare SDL starts, measured beside it), the bare SDL start itself,
// and loading the seven static tables.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/root/game_scene.h"
#include "app/root/morvale.h"
#include "bare_sdl_start.h"
#include "game_bench_support.h"
#include "platform/automation/automation_registry.h"
#include "static_data/database.h"
#include "static_data/mv_database.h"
#include "static_data/server_static.h"

namespace {

namespace fs = std::filesystem;
using platform::Application;

// The folder is created here, so both screenshot benchmarks call this once, ahead of their loops,
// and the directory work stays out of every measured span.
std::string ShotPath(const char* name) {
    const platform::Options options = bench::HeadlessOptions();
    fs::create_directories(options.cacheDir);
    return options.cacheDir + "/" + name;
}

// Seconds from nothing to the title's screenshot on disk; negative when it never came.
double StartToTitleShot(benchmark::State& state, const std::string& png) {
    // The clock starts before the Application is constructed, so its constructor counts as part of
    // start-up.
    const auto start = bench::Clock::now();
    Application app(bench::HeadlessOptions());
    if (!bench::StartHeadlessGame(app)) {
        state.SkipWithError("no headless backend");
        return -1;
    }
    if (!bench::StepUntil(app, bench::TitleShown, 600)) {
        state.SkipWithError("the title never came");
        return -1;
    }
    app.Frame(Application::FRAME_SECONDS);  // the first frame that draws the title
    // The capture is tried only when the frame drew, and it falls inside the measured span.
    if (!bench::FrameDrew(state, app) || !app.Capture(png)) {
        state.SkipWithError("the title frame was not drawn and written");
        return -1;
    }
    // Read before the registry is cleared and before `app` is destroyed on return, so teardown is
    // not counted.
    const double seconds = bench::SecondsSince(start);
    platform::AutomationRegistry::Clear();
    return seconds;
}

// Seconds for one bare start, or -1 when it fails. The elapsed time is computed before `bare` is
// destroyed, so its teardown is left out too.
double BareStart(const std::string& png) {
    const auto start = bench::Clock::now();
    bench::BareSdlStart bare(png);
    return bare.Start() ? bench::SecondsSince(start) : -1;
}

void BM_StartupToTitleScreenshot(benchmark::State& state) {
    const std::string png = ShotPath("title.png");
    const std::string barePng = ShotPath("bare.png");
    double total = 0, bareTotal = 0;
    for (auto _ : state) {
        const double seconds = StartToTitleShot(state, png);
        // StartToTitleShot has already marked the state as skipped with its own message, so
        // leaving the loop is enough.
        if (seconds < 0)
            break;
        state.SetIterationTime(seconds);
        total += seconds;
        // Runs right after the game's start in the same iteration, so both see similar machine
        // conditions. Its time goes only into `bareTotal`, never into the iteration time.
        const double bare = BareStart(barePng);
        if (bare < 0) {
            state.SkipWithError("the bare SDL start failed");
            break;
        }
        bareTotal += bare;
    }
    // Stays zero if the first iteration fails, and the ratio would then divide by zero. With two
    // iterations, a total of 0.6 s and a bareTotal of 0.2 s give bare_ms = 100 and x_bare = 3.
    if (bareTotal > 0) {
        state.counters["bare_ms"] = bareTotal / static_cast<double>(state.iterations()) * 1e3;
        state.counters["x_bare"] = total / bareTotal;
    }
}
// Manual time makes the result come from SetIterationTime; wall time would also include the bare
// start and the teardown.
BENCHMARK(BM_StartupToTitleScreenshot)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_BareSdlStartToLabelScreenshot(benchmark::State& state) {
    const std::string png = ShotPath("bare.png");
    for (auto _ : state) {
        const double seconds = BareStart(png);
        if (seconds < 0) {
            state.SkipWithError("the bare SDL start failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_BareSdlStartToLabelScreenshot)->Unit(benchmark::kMillisecond)->UseManualTime();

// Parsing every table named by the versions document (the loader's synchronous part).
void BM_LoadSevenTables(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    // Built once outside the loop, so its construction is not timed and the same loader parses the
    // tables again in each iteration.
    MVDatabase loader;
    const char* keys[] = {"systems",     "locale",        "game_systems", "bread_level",
                          "daily_bonus", "point_balance", "daily_shop"};
    for (auto _ : state) {
        for (const char* key : keys) {
            std::string text;
            // No manual time is used here, so fetching the text counts along with parsing it.
            if (App::Database::LoadData(key, 1, text))
                loader.ParseStatic(key, text);
        }
        // Makes the compiler assume memory is read here, so the parsed results cannot be optimised
        // away as unused stores.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadSevenTables)->Unit(benchmark::kMillisecond);

}  // namespace
