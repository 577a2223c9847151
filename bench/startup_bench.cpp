// Start-up to the first title frame, headless, and loading the seven static tables.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_scene.h"
#include "app/morvale.h"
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

Options HeadlessOptions() {
    auto dir = fs::temp_directory_path() / ("morvale-bench-" + std::to_string(::getpid()));
    Options options;
    options.headless = true;
    options.dataDir = (dir / "data").string();
    options.cacheDir = (dir / "cache").string();
    return options;
}

void BM_StartupToTitleFrame(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    for (auto _ : state) {
        Statics::ServerStatic::Reset();
        Application app(HeadlessOptions());
        if (!app.Init()) {
            state.SkipWithError("no headless backend");
            return;
        }
        app.SetDrawHeadless(true);
        app.SetStartup(App::GameScene::Build);
        app.Start();
        int frames = 0;
        while (App::Morvale::instance() == nullptr ||
               !App::Morvale::instance()->startupFinished()) {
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
