/*
 * Turns a game object into pointer or wheel events at its centre and queues them on the
 * application, which handles them in a later frame. Tap asks the hit test first, while Touch
 * presses regardless.
 */
#include "sim/finger.h"

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/host/application.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"

namespace Sim {

platform::Vector2 Finger::Centre(const platform::GameObject& target) {
    const auto corners = target.rectTransform()->WorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so (0, 0) and (100, 40) give (50, 20).
    return (corners[0] + corners[2]) * 0.5f;
}

bool Finger::CanReach(const platform::GameObject* target) const {
    if (target == nullptr || !target->activeInHierarchy() || target->rectTransform() == nullptr)
        return false;
    // Headless frames draw nothing, so the canvases may not be laid out for this screen yet.
    platform::EventSystem::LayOut();
    return platform::EventSystem::TapWouldReach(*target, Centre(*target));
}

bool Finger::Tap(const platform::GameObject* target) {
    if (!CanReach(target))
        return false;
    Press(Centre(*target));
    return true;
}

void Finger::Touch(const platform::GameObject* target) {
    if (target != nullptr && target->rectTransform() != nullptr)
        Press(Centre(*target));
}

void Finger::Wheel(const platform::GameObject* target, float notches) {
    if (target == nullptr || target->rectTransform() == nullptr)
        return;
    platform::EventSystem::LayOut();
    app_.QueueWheel({platform::CanvasScaler::Current().CanvasToPixel(Centre(*target)), notches});
}

void Finger::Press(platform::Vector2 centre) {
    const platform::Vector2 pixel = platform::CanvasScaler::Current().CanvasToPixel(centre);
    // Both phases are queued at the same pixel, so the gesture is a tap without movement. The
    // counter covers Touch as well as Tap.
    app_.QueuePointer({platform::PointerPhase::Down, pixel, 0});
    app_.QueuePointer({platform::PointerPhase::Up, pixel, 0});
    ++taps_;
}

}  // namespace Sim
