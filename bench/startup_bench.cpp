// Start-up to the first title frame, headless, and loading the seven static tables.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/root/game_scene.h"
#include "app/root/morvale.h"
#include "game_bench_support.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"
#include "static_data/database.h"
#include "static_data/mv_database.h"
#include "static_data/server_static.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

void BM_StartupToTitleFrame(benchmark::State& state) {
    for (auto _ : state) {
        Application app(bench::HeadlessOptions());
        if (!bench::StartHeadlessGame(app)) {
            state.SkipWithError("no headless backend");
            return;
        }
        int frames = 0;
        while (!bench::TitleShown()) {
            app.Frame(Application::FRAME_SECONDS);
            if (++frames > 600) {
                state.SkipWithError("the title never came");
                return;
            }
        }
        app.Frame(Application::FRAME_SECONDS);  // the first frame that draws the title
        state.counters["frames"] = frames + 1;
        AutomationRegistry::Clear();
    }
}
BENCHMARK(BM_StartupToTitleFrame)->Unit(benchmark::kMillisecond);

// Parsing every table named by the versions document (the loader's synchronous part).
void BM_LoadSevenTables(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    MVDatabase loader;
    const char* keys[] = {"systems",     "locale",        "game_systems", "bread_level",
                          "daily_bonus", "point_balance", "daily_shop"};
    for (auto _ : state) {
        for (const char* key : keys) {
            std::string text;
            if (App::Database::LoadData(key, 1, text))
                loader.ParseStatic(key, text);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadSevenTables)->Unit(benchmark::kMillisecond);

}  // namespace
