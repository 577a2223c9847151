// One frame (update and draw) of a running round in the headless backend, started the way the
// driver starts it: title first, then the registered round entry point.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/root/game_scene.h"
#include "app/root/morvale.h"
#include "game_bench_support.h"
#include "ingame/bread.h"
#include "ingame/engine.h"
#include "ingame/play_data.h"
#include "ingame/rail.h"
#include "ingame/round_automation.h"
#include "ingame/ui_controller.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"
#include "static_data/server_static.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using InGame::Engine;
using InGame::PlayData;

constexpr int MAX_SETUP_FRAMES = 3000;
// A correct sort every this many frames keeps the combo and the level moving, as a player
// would, without the slides taking over every frame.
constexpr int SORT_EVERY = 8;

bool StepUntil(Application& app, const std::function<bool()>& done) {
    for (int i = 0; i < MAX_SETUP_FRAMES; ++i) {
        if (done())
            return true;
        app.Frame(Application::FRAME_SECONDS);
    }
    return done();
}

bool RoundTakesTaps() {
    return PlayData::IsPlaying && Engine::singleton != nullptr &&
           !Engine::singleton->introRunning();
}

// Starts a round through the driver's entry point and waits until it takes taps.
bool StartRound(Application& app) {
    const AutomationRegistry::Call* play = AutomationRegistry::FindCall("InGame.Engine.PlayGame");
    if (play == nullptr || !(*play)({}).empty())
        return false;
    return StepUntil(app, RoundTakesTaps);
}

// Runs the fail sequence to the continue offer, declines it and waits for the end callback.
bool EndRound(Application& app) {
    const int ends = InGame::RoundAutomation::RoundEnds();
    if (!StepUntil(app, [ends] {
            return InGame::UIController::IsOfferOpen() ||
                   InGame::RoundAutomation::RoundEnds() > ends;
        }))
        return false;
    InGame::UIController::OnFailCallback(false);
    return StepUntil(app, [ends] { return InGame::RoundAutomation::RoundEnds() > ends; });
}

void SortFrontCorrectly() {
    Engine* engine = Engine::singleton;
    if (engine == nullptr || engine->m_BreadRail == nullptr ||
        engine->m_BreadRail->m_Breads.empty())
        return;
    const auto type = engine->m_BreadRail->m_Breads.front()->type();
    const auto& right = engine->right();
    std::find(right.begin(), right.end(), type) != right.end() ? Engine::OnRight()
                                                               : Engine::OnLeft();
}

void BM_RoundFrame(benchmark::State& state) {
    Application app(bench::HeadlessOptions());
    if (!bench::StartHeadlessGame(app)) {
        state.SkipWithError("no headless backend");
        return;
    }
    if (!StepUntil(app, bench::TitleShown)) {
        state.SkipWithError("the title never came");
        return;
    }
    Random::InitState(1);
    if (!StartRound(app)) {
        state.SkipWithError("the round never started");
        return;
    }
    int frame = 0;
    int restarts = 0;
    for (auto _ : state) {
        if (++frame % SORT_EVERY == 0)
            SortFrontCorrectly();
        app.Frame(Application::FRAME_SECONDS);
        if (!PlayData::IsPlaying) {
            // The clock ran out: let the fail sequence run, decline the offer and start
            // again, all untimed.
            state.PauseTiming();
            if (!EndRound(app) || !StartRound(app)) {
                state.SkipWithError("the round could not be restarted");
                break;
            }
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.counters["restarts"] = restarts;
    state.counters["level"] = PlayData::currentLevel;
    AutomationRegistry::Clear();
}
BENCHMARK(BM_RoundFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
