// Frames of a round (update and draw) in the headless backend at 480 x 800, each beside the
// yardstick of one full-screen blended copy (x_copy: the mean frame in copies):
//   Level1          the first level: two types, empty baskets
//   Level9Fever     level 9 and above with all eight types in the baskets, in fever
//   WholeRound      the mean over whole rounds from the first tap to the time-up
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/root/game_scene.h"
#include "app/root/morvale.h"
#include "blended_copy_baseline.h"
#include "game_bench_support.h"
#include "ingame/engine.h"
#include "ingame/play_data.h"
#include "platform/automation/automation_registry.h"
#include "round_driver.h"

namespace {

using bench::RoundDriver;
using InGame::Engine;
using InGame::PlayData;
using platform::Application;

bool AtLevelOne() {
    return PlayData::currentLevel == 1;
}

bool AtLevelNineInFever() {
    return PlayData::currentLevel >= 9 && Engine::IsFever;
}

// Times frames while `holds` stays true, playing on; when it stops holding (a level-up, the
// fever lost, the time-up) the round restarts and plays back to it untimed.
void MeasureWhile(benchmark::State& state, bool (*holds)()) {
    Application app(bench::HeadlessOptions());
    if (!bench::StartHeadlessGame(app)) {
        state.SkipWithError("no headless backend");
        return;
    }
    RoundDriver round(app);
    if (!round.Boot() || !round.PlayUntil(holds)) {
        state.SkipWithError("the round never got there");
        return;
    }
    bench::CopyYardstick yardstick;
    yardstick.Before();
    double total = 0;
    int restarts = 0;
    for (auto _ : state) {
        round.Play();
        if (!bench::TimedFrame(state, app, total))
            break;
        if (!holds()) {
            state.PauseTiming();
            ++restarts;
            if (!round.Restart() || !round.PlayUntil(holds)) {
                state.SkipWithError("the round could not get back there");
                break;
            }
            state.ResumeTiming();
        }
    }
    yardstick.Report(state, total / static_cast<double>(state.iterations()));
    state.counters["restarts"] = restarts;
    state.counters["level"] = PlayData::currentLevel;
    platform::AutomationRegistry::Clear();
}

void BM_RoundFrameLevel1(benchmark::State& state) {
    MeasureWhile(state, AtLevelOne);
}
BENCHMARK(BM_RoundFrameLevel1)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_RoundFrameLevel9Fever(benchmark::State& state) {
    MeasureWhile(state, AtLevelNineInFever);
}
BENCHMARK(BM_RoundFrameLevel9Fever)->Unit(benchmark::kMicrosecond)->UseManualTime();

// One iteration is one whole round; its time is the round's mean frame.
void BM_RoundFrameWholeRound(benchmark::State& state) {
    Application app(bench::HeadlessOptions());
    if (!bench::StartHeadlessGame(app)) {
        state.SkipWithError("no headless backend");
        return;
    }
    RoundDriver round(app);
    if (!round.Boot()) {
        state.SkipWithError("the round never started");
        return;
    }
    bench::CopyYardstick yardstick;
    yardstick.Before();
    double total = 0;
    long frames = 0;
    for (auto _ : state) {
        double roundTotal = 0;
        long roundFrames = 0;
        bool drew = true;
        while (drew && PlayData::IsPlaying) {
            round.Play();
            const auto start = bench::Clock::now();
            app.Frame(Application::FRAME_SECONDS);
            roundTotal += bench::SecondsSince(start);
            ++roundFrames;
            drew = bench::FrameDrew(state, app);
        }
        if (!drew)
            break;
        state.SetIterationTime(roundTotal / static_cast<double>(roundFrames));
        total += roundTotal;
        frames += roundFrames;
        if (!round.Restart()) {
            state.SkipWithError("the round could not be restarted");
            break;
        }
    }
    if (frames > 0)
        yardstick.Report(state, total / static_cast<double>(frames));
    state.counters["frames"] = static_cast<double>(frames);
    platform::AutomationRegistry::Clear();
}
BENCHMARK(BM_RoundFrameWholeRound)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);

BENCHMARK(bench::BM_BaselineBlendedCopy)
    ->ArgName("translucent")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

}  // namespace
