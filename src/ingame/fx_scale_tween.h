#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/vector3.h"

namespace platform {
class Transform;
}

namespace InGame {

// A scale tween that lives on the object it scales, so it ends with that object; a new
// tween on the same object replaces the one running.
// FIXME: belongs in the platform layer's tweens once they exist; the round needs only this.
class FxScaleTween : public platform::Component {
public:
    // Eases `target`'s local scale from where it is to `to` over `seconds`.
    static void ScaleTo(platform::Transform& target, platform::Vector3 to, float seconds);

    // The ease-out the pops use: fast at first, settling at the end.
    static float EaseOut(float t);

private:
    platform::Routine Co_Scale(platform::Vector3 from, platform::Vector3 to, float seconds);
};

}  // namespace InGame
