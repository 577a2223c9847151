#pragma once

#include "platform/ui/pointer_handler.h"

namespace platform {

// Implemented by components that scroll. A press that lands on such a component, or on
// anything under it in the hierarchy, becomes a drag of it once the pointer has moved
// DRAG_THRESHOLD canvas units: the press is then taken back from the handler it went to (a
// button released after a drag does not click). The wheel goes to the first one up from what
// lies under the pointer. Being a PointerHandler, it also takes the presses that land on it
// directly.
class DragHandler : public PointerHandler {
public:
    static constexpr float DRAG_THRESHOLD = 10.0f;

    // A press landed on this handler or under it, so a drag of it may follow. True claims the
    // press (it stopped a moving view): it is taken back from the handler it went to.
    virtual bool OnPotentialDrag(const PointerEventData& /*event*/) { return false; }
    // At the position where the pointer crossed the threshold.
    virtual void OnBeginDrag(const PointerEventData& /*event*/) {}
    virtual void OnDrag(const PointerEventData& /*event*/) {}
    virtual void OnEndDrag(const PointerEventData& /*event*/) {}
    // `notches` as WheelEvent gives them: positive toward the top.
    virtual void OnScroll(const PointerEventData& /*event*/, float /*notches*/) {}

protected:
    DragHandler() = default;
};

}  // namespace platform
