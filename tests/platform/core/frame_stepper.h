#pragma once

#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace platform::testing {

// Runs the frame phases the way the frame loop does, without input or drawing.
inline void StepFrame(double seconds = 1.0 / 60.0) {
    Time::BeginFrame(seconds);
    Scene::Current().RunRoutines();
    Scene::Current().RunUpdate(Time::DeltaTime());
    Scene::Current().FlushDestroyed();
}

inline void StepFrames(int frames, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i)
        StepFrame(seconds);
}

// A clean scene and clock for every test.
struct SceneFixture {
    SceneFixture() {
        Scene::Reset();
        Time::Reset();
    }
    ~SceneFixture() { Scene::Reset(); }
};

}  // namespace platform::testing
