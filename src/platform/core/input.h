#pragma once

#include <set>
#include <vector>

#include "platform/core/vector2.h"

namespace platform {

enum class Key { Back, Left, Right, FullScreen, Enter, Space };

enum class PointerPhase { Down, Move, Up };

// A pointer event in output pixels (y down, as the window reports it); the event system
// maps it to canvas units.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    Vector2 position;
    int pointerId = 0;
};

// A turn of the mouse wheel (or a two-finger swipe) at the pointer, in output pixels. `dy` is
// in wheel notches, fractions from precise devices; positive is turned away from the player,
// which scrolls toward the top of a list.
struct WheelEvent {
    Vector2 position;
    float dy = 0.0f;
};

// The input of the current frame, filled by the backend (or the automation driver) before
// the frame's other phases run. Game code polls keys; UI pointer events go to the event
// system.
class Input {
public:
    static bool GetKeyDown(Key key) { return downThisFrame_.contains(key); }
    // The press has done its work: nothing later in the frame sees it, so one Enter opens a
    // popup without also pressing that popup's button.
    static void Consume(Key key) { downThisFrame_.erase(key); }
    static bool GetKey(Key key) { return held_.contains(key); }
    static const std::vector<PointerEvent>& PointerEvents() { return pointerEvents_; }
    static const std::vector<WheelEvent>& WheelEvents() { return wheelEvents_; }

    // Backend side.
    static void BeginFrame();
    static void PressKey(Key key);
    static void ReleaseKey(Key key);
    static void AddPointerEvent(const PointerEvent& event) { pointerEvents_.push_back(event); }
    static void AddWheelEvent(const WheelEvent& event) { wheelEvents_.push_back(event); }
    static void Reset();

private:
    static inline std::set<Key> downThisFrame_;
    static inline std::set<Key> held_;
    static inline std::vector<PointerEvent> pointerEvents_;
    static inline std::vector<WheelEvent> wheelEvents_;
};

}  // namespace platform
