#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reset_registry.h"
#include "platform/core/time.h"

namespace platform {
namespace {

std::unique_ptr<Scene>& Slot() {
    static std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    return scene;
}

void CollectActive(GameObject* object, std::vector<GameObject*>& out) {
    if (!object->activeInHierarchy() || object->destroyed())
        return;
    out.push_back(object);
    for (int i = 0; i < object->childCount(); ++i)
        CollectActive(object->GetChild(i), out);
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Scene, "Scene", &Scene::Reset);

}  // namespace

Scene& Scene::Current() {
    return *Slot();
}

void Scene::Reset() {
    auto& slot = Slot();
    for (auto& root : slot->roots_) {
        if (!root->destroyed())
            GameObject::Destroy(root.get());
    }
    slot->FlushDestroyed();
    slot->routines_.Clear();
    slot->roots_.clear();
    Time::MarkLevelLoaded();
}

Scene::~Scene() {
    routines_.Clear();
    roots_.clear();
}

std::vector<GameObject*> Scene::ActiveObjects() const {
    std::vector<GameObject*> out;
    for (const auto& root : roots_)
        CollectActive(root.get(), out);
    return out;
}

void Scene::RunUpdate(float deltaTime) {
    updateList_.clear();
    for (GameObject* object : ActiveObjects()) {
        for (const auto& c : object->components_)
            updateList_.push_back(c.get());
    }
    // Taken as a snapshot: components added during the pass first update next frame;
    // destroyed ones are still alive until the end of the frame.
    for (Component* c : updateList_) {
        if (!c->isActiveAndEnabled())
            continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (!c->isActiveAndEnabled())
                continue;
        }
        c->Update(deltaTime);
    }
    updateList_.clear();
}

void Scene::QueueDestroy(GameObject* object) {
    pendingDestroy_.push_back(object);
}

void Scene::FlushDestroyed() {
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* object : batch) {
            // A child queued together with its parent is gone with the parent already.
            bool underQueuedParent = false;
            for (GameObject* p = object->parent(); p != nullptr; p = p->parent()) {
                if (std::find(batch.begin(), batch.end(), p) != batch.end())
                    underQueuedParent = true;
            }
            if (underQueuedParent)
                continue;
            object->RunDestroyHooks();
            std::unique_ptr<GameObject> owned = object->DetachFromParent();
        }
    }
}

void Scene::BroadcastFocus(bool hasFocus) {
    std::vector<Component*> targets;
    for (GameObject* object : ActiveObjects()) {
        for (const auto& c : object->components_)
            targets.push_back(c.get());
    }
    for (Component* c : targets) {
        if (c->isActiveAndEnabled())
            c->OnApplicationFocus(hasFocus);
    }
}

}  // namespace platform
