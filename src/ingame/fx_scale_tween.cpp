/*
 * Scales an object with an ease-out by running a named routine on a tween component that is added
 * at first use and kept for later calls.
 */
#include "ingame/fx_scale_tween.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace InGame {
namespace {

constexpr const char* TWEEN_ROUTINE = "Co_Scale";

}  // namespace

void FxScaleTween::ScaleTo(platform::Transform& target, platform::Vector3 to, float seconds) {
    platform::GameObject& object = target.gameObject();
    auto* tween = object.GetComponent<FxScaleTween>();
    if (tween == nullptr)
        tween = object.AddComponent<FxScaleTween>();
    // This comes before the instant path too, or a tween still running would overwrite the scale
    // set there on its next frame.
    tween->StopRoutine(TWEEN_ROUTINE);
    if (seconds <= 0.0f || !object.activeInHierarchy()) {
        target.SetLocalScale(to);
        return;
    }
    tween->StartRoutine(tween->Co_Scale(target.localScale(), to, seconds), TWEEN_ROUTINE);
}

float FxScaleTween::EaseOut(float t) {
    // The last frame can run past the end; the clamp holds it at 1, the end scale. Halfway, 0.5
    // gives 0.75.
    t = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t);
}

platform::Routine FxScaleTween::Co_Scale(platform::Vector3 from, platform::Vector3 to,
                                         float seconds) {
    float elapsed = 0.0f;
    while (elapsed < seconds) {
        co_await platform::NextFrame();
        elapsed += platform::Time::DeltaTime();
        transform().SetLocalScale(platform::Vector3::Lerp(from, to, EaseOut(elapsed / seconds)));
    }
}

}  // namespace InGame
