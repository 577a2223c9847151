// A frame of the title screen at rest (update and draw, with whatever the title animates)
// in the headless backend at 480 x 800, beside the yardstick of one full-screen blended copy.
#include <benchmark/benchmark.h>

#include "blended_copy_baseline.h"
#include "game_bench_support.h"
#include "platform/automation/automation_registry.h"

namespace {

using platform::Application;

// Long enough for the loading overlay to go and the title's own entrance to end.
constexpr int SETTLE_FRAMES = 180;

void BM_TitleFrameAtRest(benchmark::State& state) {
    Application app(bench::HeadlessOptions());
    if (!bench::StartHeadlessGame(app)) {
        state.SkipWithError("no headless backend");
        return;
    }
    if (!bench::StepUntil(app, bench::TitleShown)) {
        state.SkipWithError("the title never came");
        return;
    }
    for (int i = 0; i < SETTLE_FRAMES; ++i)
        app.Frame(Application::FRAME_SECONDS);
    bench::CopyYardstick yardstick;
    yardstick.Before();
    double total = 0;
    for (auto _ : state) {
        if (!bench::TimedFrame(state, app, total))
            break;
    }
    yardstick.Report(state, total / static_cast<double>(state.iterations()));
    state.counters["draws"] = app.renderer().lastFrameStats().draws;
    platform::AutomationRegistry::Clear();
}
BENCHMARK(BM_TitleFrameAtRest)->Unit(benchmark::kMicrosecond)->UseManualTime();

BENCHMARK(bench::BM_BaselineBlendedCopy)
    ->ArgName("translucent")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

}  // namespace
