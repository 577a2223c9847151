#pragma once

#include "platform/core/input.h"
#include "platform/core/vector2.h"
#include "platform/ui/pointer_handler.h"

namespace platform {

class GameObject;
class Graphic;

// Gives the frame's pointer events to the UI. A press goes to the handler of the topmost
// raycast-target graphic under it (topmost = drawn last); the release goes to the handler
// that was pressed, and clicks it if the release lands on that same handler. Sliding on and
// off a handler sends enter and exit. A press that moves far enough becomes a drag of the
// DragHandler above it, and takes no click; wheel events go to the DragHandler under the
// pointer. Handlers may activate, deactivate, create or destroy
// objects during a callback: hit tests look at the live scene, and a handler that is gone,
// switched off, or under a CanvasGroup that is not interactable is not called. Then the
// frame's text input and keys go to the focused InputField, before any Update sees them.
class EventSystem {
public:
    // Once per frame, after the backend has filled Input and TextInput.
    static void Process();

    // The topmost graphic under a canvas-space point that takes the pointer: its object.
    static GameObject* Raycast(Vector2 canvasPoint);
    static Graphic* RaycastGraphic(Vector2 canvasPoint);
    // The handler a press at the point resolves to, whether or not it accepts events.
    static PointerHandler* HandlerAt(Vector2 canvasPoint);
    // The object whose handler a tap at the point would reach; null when the point is
    // covered by something that takes no events (or nothing is there).
    static GameObject* HandlerObjectAt(Vector2 canvasPoint);

    // The object whose DragHandler the wheel at the point would scroll; null for none.
    static GameObject* ScrollTargetAt(Vector2 canvasPoint);

    // Whether a tap at the point reaches `target`: the handler it lands on is the target's own,
    // one of its parents' or one of its children's.
    static bool TapWouldReach(const GameObject& target, Vector2 canvasPoint);
    // A click on `target` by another way than the pointer (a key), given through its handler
    // only when a tap at its centre would reach it: nothing covers it, it is not switched
    // off, it is not under a closing popup. False when no click was given.
    static bool Click(GameObject& target);

    // Lays every canvas out for the current screen, as a hit test or a draw does first; for
    // callers that read positions before either has run this frame (the driver's taps).
    static void LayOut();

    // Called as a handler dies.
    static void Forget(const PointerHandler* handler);
    // Drops every press and hover, without telling anyone (a fresh scene, tests).
    static void Reset();
};

}  // namespace platform
