#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/rect_transform.h"
#include "platform/core/transform.h"

namespace platform {

class Scene;

// A named node of the scene: an active flag, a parent, ordered children (later children
// draw on top), a transform and components. Objects are owned by their parent, roots by
// the scene; Destroy takes effect at the end of the frame so no list changes under a walk.
class GameObject {
public:
    enum class Kind { World, UI };

    // A new active object under `parent` (a scene root when null).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // The same with a RectTransform, for UI elements.
    static GameObject* CreateUI(std::string name, GameObject* parent = nullptr);
    // Marks the object and everything under it dying at once; they go at the end of the
    // frame, children's hooks before their parent's. A dying object is left alone.
    static void Destroy(GameObject* object);
    // The first active object whose name is `nameOrPath` or whose path ends with it.
    static GameObject* Find(std::string_view nameOrPath);

    GameObject(std::string name, Kind kind, GameObject* parent);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Kind kind() const { return kind_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Destroyed, or under a destroyed object: it goes at the end of the frame.
    bool destroyed() const { return destroyPending_; }
    // Activation runs OnEnable of every component that becomes active before it returns.
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    // A dying object stays where it is; one moved under a dying parent dies with it.
    void SetParent(GameObject* newParent);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const { return children_[index].get(); }
    std::vector<GameObject*> children() const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A child by a relative "a/b/c" path, active or not.
    GameObject* FindChild(std::string_view path) const;
    // "Root/Child/Leaf".
    std::string path() const;

    Transform& transform() const { return *transform_; }
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform_.get()); }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        std::vector<T*> all;
        CollectInChildren(all, includeInactive, true);
        return all.empty() ? nullptr : all.front();
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> all;
        CollectInChildren(all, includeInactive, false);
        return all;
    }
    std::vector<Component*> components() const;
    // The components by place, for walks that must not allocate.
    int componentCount() const { return static_cast<int>(components_.size()); }
    Component* GetComponentAt(int index) const { return components_[index].get(); }

private:
    friend class Scene;
    friend class Component;

    static GameObject* CreateObject(std::string name, Kind kind, GameObject* parent);
    void Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool parentActive);
    std::unique_ptr<GameObject> DetachFromParent();
    std::vector<std::unique_ptr<GameObject>>& SiblingList() const;
    void MarkDying();
    void BeginTeardown();
    void RunDestroyHooks();

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
                if (firstOnly)
                    return;
            }
        }
        for (const auto& child : children_) {
            child->CollectInChildren(out, includeInactive, firstOnly);
            if (firstOnly && !out.empty())
                return;
        }
    }

    std::string name_;
    Kind kind_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    // Its destroy hooks are running: nothing under it wakes any more.
    bool tearingDown_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<Transform> transform_;
};

}  // namespace platform
