#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace platform::testing {

// Writes "<tag>.Awake", "<tag>.OnDisable" and "<tag>.OnDestroy" to a journal, and runs an
// optional action inside OnDisable and OnDestroy, so tests can act from within the hooks.
class HookProbe : public Component {
public:
    HookProbe(std::string tag, std::vector<std::string>* journal)
        : tag_(std::move(tag)), journal_(journal) {}

    std::function<void()> onDisable;
    std::function<void()> onDestroy;

protected:
    void Awake() override { journal_->push_back(tag_ + ".Awake"); }
    void OnDisable() override {
        journal_->push_back(tag_ + ".OnDisable");
        if (onDisable)
            onDisable();
    }
    void OnDestroy() override {
        journal_->push_back(tag_ + ".OnDestroy");
        if (onDestroy)
            onDestroy();
    }

private:
    std::string tag_;
    std::vector<std::string>* journal_;
};

// The path of every object in the scene, active or not, depth first in hierarchy order.
inline std::vector<std::string> ScenePaths() {
    std::vector<std::string> paths;
    std::function<void(const GameObject&)> walk = [&](const GameObject& object) {
        paths.push_back(object.path());
        for (int i = 0; i < object.childCount(); ++i)
            walk(*object.GetChild(i));
    };
    for (const auto& root : Scene::Current().roots())
        walk(*root);
    return paths;
}

}  // namespace platform::testing
