/*
 * Builds and changes the tree of scene objects and keeps the active, dying and teardown flags in
 * step down each branch. Ownership runs downward through the children lists, or the scene's root
 * list for an object without a parent, while parent_ is a plain pointer back up. SetActive and
 * SetParent end in PropagateActive, which turns a change of state into component hooks. Destroy
 * only marks a subtree and queues its top with the scene; RunDestroyHooks is the later step that
 * tells the components.
 */
#include "platform/core/game_object.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

// The tail must begin at a name boundary: "Menu" matches "UI/Menu" but not "UI/MainMenu", where
// the character before the tail is 'n' and not '/'.
bool PathEndsWith(const std::string& path, std::string_view tail) {
    if (path.size() < tail.size())
        return false;
    if (path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    return path.size() == tail.size() || path[path.size() - tail.size() - 1] == '/';
}

}  // namespace

// Sets the link to the parent but does not enter the object in the parent's list; CreateObject
// does that, and until then siblingIndex gives -1.
GameObject::GameObject(std::string name, Kind kind, GameObject* parent)
    : name_(std::move(name)), kind_(kind), parent_(parent) {
    if (kind == Kind::UI) {
        transform_ = std::make_unique<RectTransform>(*this);
    } else {
        transform_ = std::make_unique<Transform>(*this);
    }
    if (parent != nullptr) {
        // Born under a dying parent, it dies with it; under one being torn down it never wakes.
        destroyPending_ = parent->destroyPending_;
        tearingDown_ = parent->tearingDown_;
        activeInHierarchy_ = parent->activeInHierarchy_ && !tearingDown_;
    }
}

GameObject::~GameObject() {
    // Children first, then our own components, so nothing outlives what it points at.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::CreateObject(std::string name, Kind kind, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(name), kind, parent);
    // Taken before the move, which leaves the unique_ptr empty.
    GameObject* raw = object.get();
    auto& list = parent != nullptr ? parent->children_ : Scene::Current().roots_;
    list.push_back(std::move(object));
    return raw;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return CreateObject(std::move(name), Kind::World, parent);
}

GameObject* GameObject::CreateUI(std::string name, GameObject* parent) {
    return CreateObject(std::move(name), Kind::UI, parent);
}

void GameObject::Destroy(GameObject* object) {
    if (object == nullptr || object->destroyPending_)
        return;
    // Marking comes before queueing because MarkDying also removes the object from the queue; the
    // other way round the new entry would be lost.
    object->MarkDying();
    Scene::Current().QueueDestroy(object);
}

void GameObject::MarkDying() {
    destroyPending_ = true;
    // A descendant destroyed earlier now goes with this one, so its queue entry cannot
    // outlive it.
    Scene::Current().Unqueue(this);
    for (const auto& child : children_)
        child->MarkDying();
}

// Flags the whole branch, so PropagateActive computes inactive for everything in it whatever
// SetActive asks for.
void GameObject::BeginTeardown() {
    tearingDown_ = true;
    for (const auto& child : children_)
        child->BeginTeardown();
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    for (GameObject* object : Scene::Current().ActiveObjects()) {
        if (object->name_ == nameOrPath || PathEndsWith(object->path(), nameOrPath))
            return object;
    }
    return nullptr;
}

// The owner is set and the component stored before it is activated, so its hooks can already reach
// the object and find the component on it. On an inactive object activation waits for
// PropagateActive.
void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    if (activeInHierarchy_)
        raw->Activate();
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    out.reserve(components_.size());
    for (const auto& c : components_)
        out.push_back(c.get());
    return out;
}

std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_)
        out.push_back(c.get());
    return out;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    // Under an inactive parent only activeSelf_ changes and no hook runs; the wish takes effect
    // when the parent becomes active.
    PropagateActive(parent_ == nullptr || parent_->activeInHierarchy_);
}

void GameObject::PropagateActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !tearingDown_;
    // An unchanged state ends the walk here, since the objects below depend on this one only
    // through that state.
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    // Snapshots: a hook may add components or children while we walk.
    for (Component* c : components()) {
        // A hook has switched this object the other way, and that nested call already dealt with
        // the components and children, so this older walk stops.
        if (activeInHierarchy_ != now)
            return;
        now ? c->Activate() : c->Deactivate();
    }
    for (GameObject* child : children()) {
        // A hook may have moved the child elsewhere, and SetParent then updated it against its new
        // parent.
        if (child->parent_ == this)
            child->PropagateActive(activeInHierarchy_);
    }
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() const {
    return parent_ != nullptr ? parent_->children_ : Scene::Current().roots_;
}

// Hands ownership to the caller, who must put the object back in a list or it is deleted with the
// returned pointer. parent_ is left as it was.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    auto& list = SiblingList();
    auto it =
        std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end())
        return nullptr;
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    return self;
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_)
        return;
    // The walk starts at the new parent itself, so making an object its own parent is refused too.
    for (GameObject* p = newParent; p != nullptr; p = p->parent_) {
        if (p == this)
            return;  // would make a cycle
    }
    if (destroyPending_ || (newParent != nullptr && newParent->tearingDown_)) {
        Log::Warning(
            fmt::format("'{}' stays where it is: {} being destroyed", path(),
                        destroyPending_ ? "it is" : fmt::format("'{}' is", newParent->path())));
        return;
    }
    // Detaching must come before parent_ changes, because SiblingList picks the list through
    // parent_: the first call finds the old list, the next one the new.
    std::unique_ptr<GameObject> self = DetachFromParent();
    parent_ = newParent;
    SiblingList().push_back(std::move(self));
    if (parent_ != nullptr && parent_->destroyPending_)
        MarkDying();
    PropagateActive(parent_ == nullptr || parent_->activeInHierarchy_);
}

int GameObject::siblingIndex() const {
    auto& list = SiblingList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this)
            return static_cast<int>(i);
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    std::unique_ptr<GameObject> self = DetachFromParent();
    // The index counts places in the list without this object. In A, B, C, moving A to 1 leaves B,
    // C and inserts between them, giving B, A, C. SetAsLastSibling passes 3, which is clamped to
    // 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
}

void GameObject::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SiblingList().size()));
}

void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Takes the first child with a matching name at each level and never goes back to try a later one
// of the same name. For "a/b" the first pass looks for "a" and leaves "b" for the next.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty() && node != nullptr) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : node->children_) {
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        }
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this object and counts as not found.
    return node == this ? nullptr : const_cast<GameObject*>(node);
}

std::string GameObject::path() const {
    return parent_ != nullptr ? parent_->path() + "/" + name_ : name_;
}

// Works from the leaves up, so children's components hear of the end while their parent's are
// still untouched. Each component is deactivated if the object was active, then loses its
// routines, then gets OnDestroy, but only if it ever awoke. The active flag drops after the loop
// because each pass still reads it.
void GameObject::RunDestroyHooks() {
    for (GameObject* child : children())
        child->RunDestroyHooks();
    for (Component* c : components()) {
        if (activeInHierarchy_)
            c->Deactivate();
        Scene::Current().routines().StopAll(*c);
        if (c->awoken_)
            c->OnDestroy();
    }
    activeInHierarchy_ = false;
}

}  // namespace platform
