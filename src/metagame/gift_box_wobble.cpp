/*
 * Rocks and swells the box along one sine wave, from a start offset by phase.
 */
#include "metagame/gift_box_wobble.h"

#include <cmath>
#include <numbers>

#include "platform/core/transform.h"

namespace MetaGame {

void GiftBoxWobble::OnEnable() {
    time_ = phase * PERIOD;
    Apply();
}

void GiftBoxWobble::OnDisable() {
    transform().SetLocalRotation(0.0f);
    transform().SetLocalScale(1.0f);
}

void GiftBoxWobble::Update(float deltaTime) {
    time_ = std::fmod(time_ + deltaTime, PERIOD);
    Apply();
}

void GiftBoxWobble::Apply() const {
    const float angle = 2.0f * std::numbers::pi_v<float> * time_ / PERIOD;
    transform().SetLocalRotation(TILT_DEGREES * std::sin(angle));
    // The absolute value makes two swells per rocking, one at each side; a quarter through, the
    // tilt is 6 degrees and the scale 1.04.
    transform().SetLocalScale(1.0f + BOB_SCALE * std::abs(std::sin(angle)));
}

}  // namespace MetaGame
