#pragma once

#include <memory>
#include <vector>

#include "platform/core/routine_runner.h"

namespace platform {

class GameObject;
class Component;

// The one live scene: its root objects, its routines and the objects waiting to be
// destroyed at the end of the frame.
class Scene {
public:
    static Scene& Current();
    // Destroys every object and routine and starts an empty scene (time since load restarts).
    static void Reset();

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    RoutineRunner& routines() { return routines_; }

    // Frame phases, called by the frame loop in this order.
    void RunRoutines() { routines_.Tick(); }
    void RunUpdate(float deltaTime);
    void FlushDestroyed();
    void BroadcastFocus(bool hasFocus);

    // Every active object, depth first in hierarchy order.
    std::vector<GameObject*> ActiveObjects() const;

    ~Scene();

private:
    friend class GameObject;

    void QueueDestroy(GameObject* object);
    void Unqueue(const GameObject* object);

    std::vector<std::unique_ptr<GameObject>> roots_;
    RoutineRunner routines_;
    // The topmost dying objects, in the order they were destroyed. Everything under them is
    // dying too and never queued, so an entry is alive until its own turn comes.
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> updateList_;
};

}  // namespace platform
