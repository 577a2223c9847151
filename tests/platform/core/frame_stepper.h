#pragma once

#include "platform/core/reset_registry.h"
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

// A fresh process for every test: the scene, the clock and every static that registered its
// reset, before the test and again after it.
struct SceneFixture {
    SceneFixture() { ResetRegistry::ResetAll(); }
    ~SceneFixture() { ResetRegistry::ResetAll(); }
};

}  // namespace platform::testing
