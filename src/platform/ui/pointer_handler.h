#pragma once

#include "platform/core/vector2.h"

namespace platform {

// What a pointer event tells its handler, in canvas units.
struct PointerEventData {
    Vector2 position;
    int pointerId = 0;
};

// Implemented by components that take the pointer. The event system gives events to the
// first enabled handler on the hit graphic's object or up its parents. Destroying a handler
// makes the event system forget it, so no event reaches a dead one.
class PointerHandler {
public:
    virtual ~PointerHandler();

    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}
    // The press and the release both landed on this handler.
    virtual void OnPointerClick(const PointerEventData& /*event*/) {}
    virtual void OnPointerEnter(const PointerEventData& /*event*/) {}
    virtual void OnPointerExit(const PointerEventData& /*event*/) {}

    // False: the handler still catches the pointer, so nothing under it gets the event, but
    // it is given no events itself (a button that is not interactable).
    virtual bool AcceptsPointer() const { return true; }

protected:
    PointerHandler() = default;
    PointerHandler(const PointerHandler&) = default;
    PointerHandler& operator=(const PointerHandler&) = default;
};

}  // namespace platform
