/*
 * Checks when routines run, wait, stop and end, one frame at a time. Each test starts coroutines
 * on a component, advances frames with StepFrame or StepFrames, and compares the steps they
 * recorded. The first step runs inside StartRoutine, so a trace already holds an entry before any
 * frame has passed. Several tests also check that the scene's routine count returns to zero, which
 * shows that an ended routine is not kept.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace platform {
namespace {

using testing::StepFrame;
using testing::StepFrames;

class Host : public Component {};

// Shared with the coroutines through a shared_ptr held in their frames, so it stays valid for as
// long as either side needs it.
struct Trace {
    std::vector<std::string> steps;
};

// Records one step more than `frames`: tag "s" with 2 frames gives s0, s1 and s.end. The
// parameters are taken by value because the coroutine frame outlives the call, and a reference to
// a temporary would dangle after the first suspension.
Routine Co_Steps(std::shared_ptr<Trace> trace, std::string tag, int frames) {
    for (int i = 0; i < frames; ++i) {
        trace->steps.push_back(tag + std::to_string(i));
        co_await NextFrame();
    }
    trace->steps.push_back(tag + ".end");
}

Routine Co_Parent(std::shared_ptr<Trace> trace) {
    trace->steps.push_back("parent.before");
    co_await Co_Steps(trace, "child", 2);
    trace->steps.push_back("parent.after");
}

Routine Co_Wait(std::shared_ptr<Trace> trace, bool realtime, float seconds) {
    if (realtime) {
        co_await WaitForSecondsRealtime(seconds);
    } else {
        co_await WaitForSeconds(seconds);
    }
    trace->steps.push_back("done");
}

Routine Co_Throws(std::shared_ptr<Trace> trace) {
    // Suspending first makes the exception come out of a later frame, not out of StartRoutine.
    co_await NextFrame();
    trace->steps.push_back("about to throw");
    throw std::runtime_error("boom");
}

// SceneFixture is a base class, so it is constructed before the members below, which create their
// object during initialization.
class RoutineTest : public ::testing::Test, public testing::SceneFixture {
protected:
    GameObject* obj = GameObject::Create("obj");
    Host* host = obj->AddComponent<Host>();
    std::shared_ptr<Trace> trace = std::make_shared<Trace>();
};

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOncePerFrame) {
    auto handle = host->StartRoutine(Co_Steps(trace, "s", 2));
    EXPECT_EQ(trace->steps, (std::vector<std::string>{"s0"}));
    EXPECT_TRUE(host->IsRunning(handle));
    StepFrame();
    StepFrame();
    EXPECT_EQ(trace->steps, (std::vector<std::string>{"s0", "s1", "s.end"}));
    EXPECT_FALSE(host->IsRunning(handle));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAndResumesWhenItEnds) {
    host->StartRoutine(Co_Parent(trace));
    EXPECT_EQ(trace->steps, (std::vector<std::string>{"parent.before", "child0"}));
    // The first frame gives child1. The second gives child.end and parent.after together, so
    // returning to the parent costs no extra frame.
    StepFrames(2);
    EXPECT_EQ(trace->steps, (std::vector<std::string>{"parent.before", "child0", "child1",
                                                      "child.end", "parent.after"}));
}

TEST_F(RoutineTest, StopsWhenTheObjectBecomesInactiveOrIsDestroyed) {
    auto handle = host->StartRoutine(Co_Steps(trace, "s", 100));
    obj->SetActive(false);
    EXPECT_FALSE(host->IsRunning(handle));
    obj->SetActive(true);
    StepFrames(3);
    EXPECT_EQ(trace->steps.size(), 1u) << "reactivation does not resume a stopped routine";

    host->StartRoutine(Co_Steps(trace, "t", 100));
    GameObject::Destroy(obj);
    StepFrame();
    EXPECT_EQ(Scene::Current().routines().Count(), 0u);
}

TEST_F(RoutineTest, InactiveObjectCannotStartARoutine) {
    obj->SetActive(false);
    // Even the first step, which normally runs inside StartRoutine, must not happen, hence the
    // empty trace.
    EXPECT_FALSE(host->StartRoutine(Co_Steps(trace, "s", 3)));
    EXPECT_TRUE(trace->steps.empty());
}

TEST_F(RoutineTest, StopByNameStopsOnlyThatNameOnThatComponent) {
    Host* other = obj->AddComponent<Host>();
    host->StartRoutine(Co_Steps(trace, "a", 100), "Co_Named");
    host->StartRoutine(Co_Steps(trace, "b", 100), "Co_Other");
    other->StartRoutine(Co_Steps(trace, "c", 100), "Co_Named");
    host->StopRoutine("Co_Named");
    // Drops a0, b0 and c0, which were recorded at the start, leaving only what the next frame
    // adds.
    trace->steps.clear();
    StepFrame();
    EXPECT_EQ(trace->steps, (std::vector<std::string>{"b1", "c1"}));
}

TEST_F(RoutineTest, ScaledAndRealtimeWaits) {
    struct Case {
        const char* name;
        bool realtime;
        float timeScale;
        // At half speed each frame adds 1/120 s of scaled time, so one second takes 120 frames.
        int framesUntilDone;  // at 1/60 s per frame
    };
    const Case cases[] = {
        {"scaled one second", false, 1.0f, 60},
        {"scaled at half speed takes twice the frames", false, 0.5f, 120},
        {"realtime ignores the time scale", true, 0.5f, 60},
        {"a zero wait still yields a frame", false, 1.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.timeScale);
        trace->steps.clear();
        // A count of 1 marks the zero-wait case; the others wait one second.
        float seconds = c.framesUntilDone == 1 ? 0.0f : 1.0f;
        host->StartRoutine(Co_Wait(trace, c.realtime, seconds));
        // Stops one frame short, so that the next StepFrame pins the exact frame on which the wait
        // ends.
        StepFrames(c.framesUntilDone - 1);
        EXPECT_TRUE(trace->steps.empty());
        StepFrame();
        EXPECT_EQ(trace->steps.size(), 1u);
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(RoutineTest, WaitUntilChecksFromTheNextFrame) {
    // True from the start, yet the routine must not resume inside StartRoutine.
    bool flag = true;
    bool resumed = false;
    // The pointers are passed as parameters, which are copied into the coroutine frame. Captures
    // would stay in the lambda object and be reached through it.
    auto co = [](bool* flag, bool* resumed) -> Routine {
        co_await WaitUntil([flag] { return *flag; });
        *resumed = true;
    };
    host->StartRoutine(co(&flag, &resumed));
    EXPECT_FALSE(resumed);
    flag = false;
    StepFrames(5);
    EXPECT_FALSE(resumed);
    flag = true;
    StepFrame();
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    int steps = 0;
    auto co = [](Host* host, int* steps) -> Routine {
        for (;;) {
            ++*steps;
            // Step 1 runs inside StartRoutine and step 2 in the first frame. The stop takes effect
            // at the following co_await, so the other four frames add nothing.
            if (*steps == 2)
                host->StopRoutine("self");
            co_await NextFrame();
        }
    };
    host->StartRoutine(co(host, &steps), "self");
    StepFrames(5);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Scene::Current().routines().Count(), 0u);
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnds) {
    std::vector<LogLine> lines;
    auto id = Log::Subscribe([&](const LogLine& l) { lines.push_back(l); });
    Log::SetEchoToStderr(false);
    host->StartRoutine(Co_Throws(trace));
    // The first frame throws; the second shows that the routine is not resumed and nothing more is
    // logged.
    StepFrames(2);
    Log::SetEchoToStderr(true);
    Log::Unsubscribe(id);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, LogType::Exception);
    EXPECT_EQ(lines[0].message, "boom");
    EXPECT_EQ(Scene::Current().routines().Count(), 0u);
}

TEST_F(RoutineTest, DelayedCallsRunOnceAfterScaledTimeAndDoNotCancelEachOther) {
    std::vector<int> calls;
    host->DelayCall([&] { calls.push_back(1); }, 0.5f);
    host->DelayCall([&] { calls.push_back(2); }, 0.25f);
    host->DelayCall([&] { calls.push_back(3); }, 0.5f);
    // At 1/60 s per frame, 0.25 s is 15 frames and 0.5 s is 30. Nothing is due after 14 frames,
    // call 2 comes on the 15th, and calls 1 and 3 come on the 30th in the order they were
    // requested.
    StepFrames(14);
    EXPECT_TRUE(calls.empty());
    StepFrame();
    EXPECT_EQ(calls, (std::vector<int>{2}));
    StepFrames(15);
    EXPECT_EQ(calls, (std::vector<int>{2, 1, 3}));
    // Another second of frames shows that no call repeats.
    StepFrames(60);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(RoutineTest, AHugeFrameDeltaIsClamped) {
    host->StartRoutine(Co_Wait(trace, false, 1.0f));
    // Without the clamp this single frame would finish the one-second wait. The realtime clock
    // still advances by the full five seconds.
    StepFrame(5.0);
    EXPECT_TRUE(trace->steps.empty()) << "a five-second stall advances game time by 0.1 s";
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 5.0, 1e-9);
}

}  // namespace
}  // namespace platform
