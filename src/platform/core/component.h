#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/routine.h"

namespace platform {

class GameObject;
class Transform;
class RectTransform;

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A behaviour attached to a GameObject. The hooks mirror each other: OnEnable each time the
// object becomes active in the hierarchy, OnDisable when it stops being so. Awake runs once,
// at the first activation; Start once, before the first Update.
class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // Null when the object is not a UI element.
    RectTransform* rectTransform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Starts `routine` and runs its first step before returning. A routine belongs to its
    // component: it stops when the object becomes inactive or is destroyed. An empty
    // handle comes back when the object is inactive (nothing runs) or the routine ended
    // in its first step.
    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    void StopRoutine(RoutineHandle handle);
    // Stops every routine of this component that was started under `name`.
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;
    // Runs `fn` once after `seconds` of scaled time. Several may wait at once.
    RoutineHandle DelayCall(std::function<void()> fn, float seconds);

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(float /*deltaTime*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

private:
    friend class GameObject;
    friend class Scene;

    void Activate();
    void Deactivate();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;
};

}  // namespace platform
