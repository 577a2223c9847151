/*
 * Delivers a component's life-cycle hooks in matched pairs and forwards its routines to the
 * current scene's routine runner. Activate and Deactivate follow the object's state in the
 * hierarchy, SetEnabled follows the component's own switch, and `enableDelivered_` ties them
 * together: OnDisable runs only after an OnEnable that has not yet been answered.
 */
#include "platform/core/component.h"

#include <fmt/format.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

// The callback is a by-value parameter, so the coroutine frame keeps it alive during the wait.
Routine Co_DelayCall(std::function<void()> fn, float seconds) {
    co_await WaitForSeconds(seconds);
    fn();
}

}  // namespace

Component::~Component() {
    if (owner_ != nullptr)
        Scene::Current().routines().StopAll(*this);
}

Transform& Component::transform() const {
    return owner_->transform();
}

RectTransform* Component::rectTransform() const {
    return owner_->rectTransform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ != nullptr && owner_->activeInHierarchy() && !owner_->destroyed();
}

// On an inactive object only the flag changes; Activate reads it later.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (owner_ == nullptr || !owner_->activeInHierarchy())
        return;
    if (enabled) {
        Activate();
    } else if (enableDelivered_) {
        // Only the hook runs here. Unlike Deactivate, switching the component off leaves its
        // routines running.
        enableDelivered_ = false;
        OnDisable();
    }
}

void Component::Activate() {
    // Nothing wakes once its object's destroy hooks have begun: it would miss them.
    if (owner_->tearingDown_)
        return;
    if (!awoken_) {
        // Set before the call, so an Awake that leads back into Activate does not run twice.
        awoken_ = true;
        Awake();
    }
    // Awake may have switched the object off again.
    if (enabled_ && !enableDelivered_ && owner_->activeInHierarchy()) {
        enableDelivered_ = true;
        OnEnable();
    }
}

void Component::Deactivate() {
    // Outside the check below, because a disabled component on an active object can have routines
    // too.
    Scene::Current().routines().StopAll(*this);
    if (enableDelivered_) {
        enableDelivered_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    // Only the object's activity counts, not `enabled_`.
    if (owner_ == nullptr || !owner_->activeInHierarchy()) {
        Log::Warning(fmt::format("Routine '{}' could not be started: the object '{}' is inactive",
                                 name, owner_ != nullptr ? owner_->path() : std::string("?")));
        return {};
    }
    return Scene::Current().routines().Start(*this, std::move(routine), std::move(name));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (handle)
        Scene::Current().routines().Stop(handle);
}

void Component::StopRoutine(std::string_view name) {
    Scene::Current().routines().Stop(*this, name);
}

void Component::StopAllRoutines() {
    Scene::Current().routines().StopAll(*this);
}

bool Component::IsRunning(RoutineHandle handle) const {
    return handle && Scene::Current().routines().IsRunning(handle);
}

// The wait is an ordinary unnamed routine: if the object becomes inactive first, `fn` never runs.
RoutineHandle Component::DelayCall(std::function<void()> fn, float seconds) {
    return StartRoutine(Co_DelayCall(std::move(fn), seconds));
}

}  // namespace platform
