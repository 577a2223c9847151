#pragma once

#include "platform/core/vector2.h"

namespace platform {
class Application;
class GameObject;
}  // namespace platform

namespace Sim {

// The simulated player's finger: a tap is a press and a release at an object's centre, given
// to the application as a window's pointer events, so the event system's hit test decides
// what it lands on exactly as it does for a person's touch.
class Finger {
public:
    explicit Finger(platform::Application& app) : app_(app) {}

    // Whether a tap at the object's centre would reach it now: shown, switched on, not
    // covered.
    bool CanReach(const platform::GameObject* target) const;
    // A tap for the next frame; false (nothing pressed) when it would not reach the object.
    bool Tap(const platform::GameObject* target);
    // A tap where the object was last laid out, whatever lies there now: a player's press on
    // a button that stays put, or a tap that skips an animation.
    void Touch(const platform::GameObject* target);
    // The mouse wheel turned `notches` over the object's centre (positive scrolls a list up).
    void Wheel(const platform::GameObject* target, float notches);
    int taps() const { return taps_; }

private:
    static platform::Vector2 Centre(const platform::GameObject& target);
    void Press(platform::Vector2 centre);

    platform::Application& app_;
    int taps_ = 0;
};

}  // namespace Sim
