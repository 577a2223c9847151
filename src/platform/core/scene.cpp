#include "platform/core/scene.h"

#include "platform/core/game_object.h"
#include "platform/core/reset_registry.h"
#include "platform/core/time.h"

namespace platform {
namespace {

constexpr int RESET_ROUNDS = 8;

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
    Scene& scene = *Slot();
    // Hooks may leave new roots behind: they get their hooks too, for a bounded number of
    // rounds, so an OnDestroy that always creates another root cannot hang the reset.
    for (int round = 0; round < RESET_ROUNDS && !scene.roots_.empty(); ++round) {
        for (const auto& root : scene.roots_)
            GameObject::Destroy(root.get());
        scene.FlushDestroyed();
    }
    scene.pendingDestroy_.clear();
    scene.routines_.Clear();
    scene.roots_.clear();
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

void Scene::Unqueue(const GameObject* object) {
    std::erase(pendingDestroy_, object);
}

void Scene::FlushDestroyed() {
    // One at a time: hooks may destroy more objects, which queue behind the rest.
    while (!pendingDestroy_.empty()) {
        GameObject* object = pendingDestroy_.front();
        pendingDestroy_.erase(pendingDestroy_.begin());
        object->BeginTeardown();
        object->RunDestroyHooks();
        std::unique_ptr<GameObject> owned = object->DetachFromParent();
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
