/*
 * Turns the frame's pointer and wheel input into calls on UI handlers. Process refreshes the
 * scaler, copies the input and sends each event through Dispatch, which converts the position to
 * canvas units, finds the topmost graphic there and looks up the hierarchy for a handler. A state
 * per pointer remembers what is pressed, hovered or dragged between events and across frames.
 * Since callbacks can destroy handlers, Forget removes a dying one from those states, and Usable
 * is asked before a dispatched callback. The query methods and Click use the same raycast without
 * touching the pointer states.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/reset_registry.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/drag_handler.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_mask.h"

namespace platform {
namespace {

constexpr int MAX_POINTERS = 10;

// One pointer's progress, kept between calls to Process. The handler pointers are not owned, so
// they stay valid only as long as Forget is told of each handler's end. An id of -1 marks a slot
// that belongs to no pointer.
struct PointerState {
    int id = -1;
    PointerHandler* pressed = nullptr;
    PointerHandler* hovered = nullptr;
    // What a drag of this press moves, and whether it has started.
    DragHandler* dragTarget = nullptr;
    Vector2 pressPosition;
    bool dragging = false;
};

// Shared by all of the dispatch code. The event lists are members so that their storage is reused
// from frame to frame.
struct DispatchState {
    std::array<PointerState, MAX_POINTERS> pointers{};
    std::vector<PointerEvent> events;
    std::vector<WheelEvent> wheels;
    // Handlers that died during this Process, so one held in a local is not called.
    std::vector<const PointerHandler*> forgotten;
    bool processing = false;
};

DispatchState& TheState() {
    static DispatchState state;
    return state;
}

// Children after their parent and later siblings after earlier ones are drawn on top, so
// they are tried first. Nothing under a mask is hit outside the mask's rectangle.
Graphic* TopmostIn(GameObject& object, Vector2 point) {
    if (!object.activeInHierarchy() || object.destroyed())
        return nullptr;
    if (const auto* mask = object.GetComponent<RectMask>(); mask && !mask->Lets(point))
        return nullptr;
    for (int i = object.childCount() - 1; i >= 0; --i) {
        if (Graphic* hit = TopmostIn(*object.GetChild(i), point))
            return hit;
    }
    // The object's own graphic comes last because its children are drawn over it. One that is no
    // raycast target is passed over, and the search goes on with what lies behind it.
    Graphic* graphic = object.GetComponent<Graphic>();
    if (graphic != nullptr && graphic->enabled() && graphic->raycastTarget() &&
        graphic->HitTest(point))
        return graphic;
    return nullptr;
}

// The nearest object with an enabled handler wins, and within one object the component order
// decides. AcceptsPointer is not asked here; that is left to Usable.
PointerHandler* FirstHandlerUpFrom(GameObject* object) {
    for (; object != nullptr; object = object->parent()) {
        for (int i = 0; i < object->componentCount(); ++i) {
            Component* component = object->GetComponentAt(i);
            auto* handler = dynamic_cast<PointerHandler*>(component);
            if (handler != nullptr && component->enabled())
                return handler;
        }
    }
    return nullptr;
}

// Passes over handlers that cannot be dragged, so a press on a button inside a scrolling view
// finds the button as target and the view as its drag candidate.
DragHandler* FirstDragHandlerUpFrom(GameObject* object) {
    for (; object != nullptr; object = object->parent()) {
        for (int i = 0; i < object->componentCount(); ++i) {
            Component* component = object->GetComponentAt(i);
            auto* handler = dynamic_cast<DragHandler*>(component);
            if (handler != nullptr && component->enabled())
                return handler;
        }
    }
    return nullptr;
}

// PointerHandler is an interface beside Component, so the owner is reached by a cross-cast, which
// gives null for a handler that is not a component.
GameObject* OwnerOf(PointerHandler* handler) {
    auto* component = dynamic_cast<Component*>(handler);
    return component != nullptr ? &component->gameObject() : nullptr;
}

bool Usable(const PointerHandler* handler) {
    // The forgotten list must be searched before anything else: it compares addresses only, while
    // the cast and the calls below read the object, which may already be gone.
    const auto& forgotten = TheState().forgotten;
    if (handler == nullptr || std::ranges::find(forgotten, handler) != forgotten.end())
        return false;
    auto* component = dynamic_cast<const Component*>(handler);
    return component != nullptr && component->isActiveAndEnabled() && handler->AcceptsPointer() &&
           CanvasGroup::InteractableAt(component->gameObject());
}

PointerState& StateFor(int pointerId) {
    auto& pointers = TheState().pointers;
    // An exact id match anywhere in the array beats an idle slot, so the loop runs on after
    // finding one. A slot that still has an id but holds no handler counts as idle too.
    PointerState* idle = nullptr;
    for (PointerState& state : pointers) {
        if (state.id == pointerId)
            return state;
        if (idle == nullptr && state.pressed == nullptr && state.hovered == nullptr &&
            state.dragTarget == nullptr)
            idle = &state;
    }
    // More fingers than slots: the newest takes over an idle slot, or the last one.
    PointerState& slot = idle != nullptr ? *idle : pointers.back();
    slot = PointerState{};
    slot.id = pointerId;
    return slot;
}

void Hover(PointerState& state, PointerHandler* target, const PointerEventData& data) {
    if (state.hovered == target)
        return;
    // The state changes before the callbacks run, so code they trigger sees the new hover. The
    // target is checked only after the exit call, which may have disabled or destroyed it.
    PointerHandler* previous = std::exchange(state.hovered, target);
    if (Usable(previous))
        previous->OnPointerExit(data);
    if (Usable(target))
        target->OnPointerEnter(data);
}

void EndDrag(PointerState& state, const PointerEventData& data) {
    // Both fields are cleared whether or not the drag had started, but OnEndDrag is sent only if
    // it had, to pair with OnBeginDrag.
    DragHandler* target = std::exchange(state.dragTarget, nullptr);
    if (std::exchange(state.dragging, false) && Usable(target))
        target->OnEndDrag(data);
}

// The pressed handler lets go without a click.
void CancelPress(PointerState& state, const PointerEventData& data) {
    // With pressed cleared here, the later Release finds nothing to click.
    if (PointerHandler* pressed = std::exchange(state.pressed, nullptr); Usable(pressed))
        pressed->OnPointerUp(data);
    Hover(state, nullptr, data);
}

void Press(PointerState& state, PointerHandler* target, DragHandler* drag,
           const PointerEventData& data) {
    // A press with no release before it (a lost window event) lets go of the old one.
    if (PointerHandler* stale = std::exchange(state.pressed, nullptr); Usable(stale))
        stale->OnPointerUp(data);
    EndDrag(state, data);
    Hover(state, target, data);
    if (Usable(target)) {
        state.pressed = target;
        target->OnPointerDown(data);
    }
    // Checked after OnPointerDown, which may have disabled or destroyed the drag candidate. The
    // candidate is kept even when no handler took the press, so a view can be dragged by a plain
    // graphic inside it.
    state.dragTarget = Usable(drag) ? drag : nullptr;
    state.pressPosition = data.position;
    if (state.dragTarget != nullptr && state.dragTarget->OnPotentialDrag(data))
        CancelPress(state, data);
}

// Past the threshold the press becomes a drag.
void Move(PointerState& state, PointerHandler* target, const PointerEventData& data) {
    // The distance is measured from the press, not from the last move: pressed at (100, 100) and
    // moved to (106, 108), it is exactly 10 and the drag starts.
    if (state.dragTarget != nullptr && !state.dragging &&
        (data.position - state.pressPosition).Length() >= DragHandler::DRAG_THRESHOLD) {
        // The pressed handler gets its up and exit calls before OnBeginDrag, so a button is
        // already let go when the view starts to move.
        CancelPress(state, data);
        state.dragging = true;
        if (Usable(state.dragTarget))
            state.dragTarget->OnBeginDrag(data);
    }
    // The move that crosses the threshold falls through to OnDrag as well, at the same position as
    // OnBeginDrag. Hover stays still for the length of a drag.
    if (!state.dragging) {
        Hover(state, target, data);
    } else if (Usable(state.dragTarget)) {
        state.dragTarget->OnDrag(data);
    }
}

void Release(PointerState& state, PointerHandler* target, const PointerEventData& data) {
    EndDrag(state, data);
    PointerHandler* pressed = std::exchange(state.pressed, nullptr);
    if (Usable(pressed))
        pressed->OnPointerUp(data);
    // A click needs the release over the handler that was pressed. Usable is asked again because
    // OnPointerUp may have disabled or destroyed it.
    if (pressed != nullptr && pressed == target && Usable(pressed))
        pressed->OnPointerClick(data);
    // A lifted finger hovers nothing.
    Hover(state, nullptr, data);
    state.id = -1;
}

void Dispatch(const PointerEvent& event) {
    Vector2 point = CanvasScaler::Current().PixelToCanvas(event.position);
    PointerEventData data{point, event.pointerId};
    // The raycast is repeated for each event because the handlers of an earlier one may have
    // moved, hidden or destroyed objects.
    Graphic* hit = EventSystem::RaycastGraphic(point);
    GameObject* hitObject = hit != nullptr ? &hit->gameObject() : nullptr;
    // The search stops at the first enabled handler even if Usable then refuses it, so a handler
    // that takes no pointer does not pass the press on to one above it.
    PointerHandler* target = FirstHandlerUpFrom(hitObject);
    if (!Usable(target))
        target = nullptr;
    PointerState& state = StateFor(event.pointerId);
    switch (event.phase) {
        case PointerPhase::Down:
            Press(state, target, FirstDragHandlerUpFrom(hitObject), data);
            break;
        case PointerPhase::Move:
            Move(state, target, data);
            break;
        case PointerPhase::Up:
            Release(state, target, data);
            break;
    }
}

void DispatchWheel(const WheelEvent& event) {
    Vector2 point = CanvasScaler::Current().PixelToCanvas(event.position);
    GameObject* under = EventSystem::Raycast(point);
    DragHandler* target = FirstDragHandlerUpFrom(under);
    // The wheel has no pointer state: it goes to whatever lies under it now, whether or not a drag
    // is going on.
    if (Usable(target))
        target->OnScroll({point, 0}, event.dy);
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "EventSystem", &EventSystem::Reset);

}  // namespace

Graphic* EventSystem::RaycastGraphic(Vector2 point) {
    static DrawOrder order;
    order.Collect(CanvasScaler::Current());
    auto entries = order.entries();
    // The list runs back to front, so it is read in reverse to try the topmost canvas first. World
    // sprites have no canvas and are skipped.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->canvas == nullptr || !it->canvas->Covers(point))
            continue;
        if (Graphic* hit = TopmostIn(it->canvas->gameObject(), point))
            return hit;
    }
    return nullptr;
}

bool EventSystem::TapWouldReach(const GameObject& target, Vector2 point) {
    const GameObject* receiver = HandlerObjectAt(point);
    if (receiver == nullptr)
        return false;
    // A tap counts if its receiver lies at or below the target, as with a panel whose button takes
    // it, or at or above it, as with a label inside a button. The second case is the walk that
    // follows.
    for (const GameObject* p = receiver; p != nullptr; p = p->parent()) {
        if (p == &target)
            return true;
    }
    for (const GameObject* p = &target; p != nullptr; p = p->parent()) {
        if (p == receiver)
            return true;
    }
    return false;
}

bool EventSystem::Click(GameObject& target) {
    RectTransform* rect = target.rectTransform();
    if (rect == nullptr || !target.activeInHierarchy())
        return false;
    // Layout has to come before the corners are read, or the centre could be computed from an
    // outdated rectangle.
    LayOut();
    const auto corners = rect->WorldCorners();
    const Vector2 centre = (corners[0] + corners[2]) * 0.5f;
    if (!TapWouldReach(target, centre))
        return false;
    // TapWouldReach has just found a usable handler at this point, so the lookup is not null. The
    // three calls go straight to it, with no hover and no drag.
    PointerHandler* handler = HandlerAt(centre);
    const PointerEventData data{centre, 0};
    handler->OnPointerDown(data);
    handler->OnPointerUp(data);
    handler->OnPointerClick(data);
    return true;
}

void EventSystem::LayOut() {
    // Without a renderer the current scaler is kept, and the canvases are laid out for its size.
    if (Renderer* renderer = Renderer::Current())
        CanvasScaler::SetCurrent(renderer->outputWidth(), renderer->outputHeight());
    static DrawOrder order;
    order.Collect(CanvasScaler::Current());
}

GameObject* EventSystem::Raycast(Vector2 point) {
    Graphic* hit = RaycastGraphic(point);
    return hit != nullptr ? &hit->gameObject() : nullptr;
}

PointerHandler* EventSystem::HandlerAt(Vector2 point) {
    Graphic* hit = RaycastGraphic(point);
    return hit != nullptr ? FirstHandlerUpFrom(&hit->gameObject()) : nullptr;
}

GameObject* EventSystem::HandlerObjectAt(Vector2 point) {
    PointerHandler* handler = HandlerAt(point);
    return Usable(handler) ? OwnerOf(handler) : nullptr;
}

GameObject* EventSystem::ScrollTargetAt(Vector2 point) {
    DragHandler* target = FirstDragHandlerUpFrom(Raycast(point));
    return Usable(target) ? OwnerOf(target) : nullptr;
}

void EventSystem::Forget(const PointerHandler* handler) {
    DispatchState& all = TheState();
    for (PointerState& state : all.pointers) {
        if (state.pressed == handler)
            state.pressed = nullptr;
        if (state.hovered == handler)
            state.hovered = nullptr;
        // A drag whose target dies ends without OnEndDrag, as nothing is left to receive it.
        if (state.dragTarget != nullptr && state.dragTarget == handler) {
            state.dragTarget = nullptr;
            state.dragging = false;
        }
    }
    // Clearing the states does not reach the pointers that Dispatch and its helpers hold in
    // locals; the list lets Usable refuse those.
    if (all.processing)
        all.forgotten.push_back(handler);
}

void EventSystem::Reset() {
    DispatchState& all = TheState();
    // Pointers are dropped silently: handlers that were pressed, hovered or dragged get no closing
    // call.
    all.pointers.fill(PointerState{});
    all.events.clear();
    all.wheels.clear();
    all.forgotten.clear();
}

void EventSystem::Process() {
    if (Renderer* renderer = Renderer::Current())
        CanvasScaler::SetCurrent(renderer->outputWidth(), renderer->outputHeight());
    DispatchState& all = TheState();
    // A copy: a handler may feed input of its own while we walk these.
    all.events.assign(Input::PointerEvents().begin(), Input::PointerEvents().end());
    // From here Forget also records the handlers that die. The list lasts through both loops and
    // is emptied afterwards, because a new handler may later be given the same address and must
    // not be refused.
    all.processing = true;
    all.forgotten.clear();
    all.wheels.assign(Input::WheelEvents().begin(), Input::WheelEvents().end());
    for (const PointerEvent& event : all.events)
        Dispatch(event);
    for (const WheelEvent& event : all.wheels)
        DispatchWheel(event);
    all.forgotten.clear();
    all.processing = false;
    // Keyboard input goes last, after the frame's pointer and wheel handlers have run.
    InputField::DeliverKeyboard();
}

}  // namespace platform
