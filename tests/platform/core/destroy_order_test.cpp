/*
 * Checks that destroying objects in any of the listed orders, also from inside hooks and routines,
 * gives each awakened component one OnDisable and one OnDestroy, children before parents. Each
 * case builds a small tree whose probes write to a shared journal, acts on it, steps two frames
 * and compares the journal and the surviving paths. Destroy marks objects at once, but the hooks
 * run when the frame flushes. The scene must be reset while the journal, and the world that hooks
 * refer to, still exist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frame_stepper.h"
#include "hook_probe.h"
#include "log_capture.h"
#include "platform/core/game_object.h"

namespace platform {
namespace {

using testing::HookProbe;
using testing::ScenePaths;
using testing::StepFrames;
using Journal = std::vector<std::string>;

// Parent/Child/Grandchild, each with a probe, and a Bystander root beside them.
struct World {
    explicit World(Journal& journal) : journal(journal) {}
    Journal& journal;
    // Members are initialized in the order they are declared, so a parent has to stand above its
    // child and the objects above their probes. Adding the probes already writes their Awake lines
    // to the journal.
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent);
    GameObject* grandchild = GameObject::Create("Grandchild", child);
    GameObject* bystander = GameObject::Create("Bystander");
    HookProbe* p = parent->AddComponent<HookProbe>("P", &journal);
    HookProbe* c = child->AddComponent<HookProbe>("C", &journal);
    HookProbe* g = grandchild->AddComponent<HookProbe>("G", &journal);
    HookProbe* b = bystander->AddComponent<HookProbe>("B", &journal);
};

// The victims are taken by value, so the routine holds its own list after the caller's temporary
// is gone. In its case the object running the routine is one of the victims, so the line after the
// second wait must not appear in the journal.
Routine Co_DestroyNextFrame(std::vector<GameObject*> victims, Journal* journal) {
    co_await NextFrame();
    for (GameObject* victim : victims)
        GameObject::Destroy(victim);
    co_await NextFrame();
    journal->push_back("routine resumed");
}

struct DestroyCase {
    const char* name;
    // Runs after the journal has been cleared. Hooks set here may keep a reference to the world,
    // which lives until the row's reset.
    std::function<void(World&)> act;
    Journal hooks;  // after the probes' Awake
    std::vector<std::string> remaining;
};

// Depth first from the bottom, with both hooks of an object together before its parent's turn.
const Journal WHOLE_TREE = {"G.OnDisable", "G.OnDestroy", "C.OnDisable",
                            "C.OnDestroy", "P.OnDisable", "P.OnDestroy"};

// `first` is a copy, so WHOLE_TREE itself stays unchanged for the other rows.
Journal Then(Journal first, const Journal& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class DestroyOrderTest : public ::testing::Test, public testing::SceneFixture {
protected:
    // The probes write to the journal up to their last hook.
    void TearDown() override { Scene::Reset(); }

    testing::LogCapture log;
    // Destroyed before the SceneFixture base, whose own reset comes too late for probes that still
    // write here.
    Journal journal;
};

TEST_F(DestroyOrderTest, EveryOrderRunsEachHookOnceChildrenFirst) {
    const DestroyCase cases[] = {
        {"parent then child",
         [](World& w) {
             GameObject::Destroy(w.parent);
             GameObject::Destroy(w.child);
         },
         WHOLE_TREE,
         {"Bystander"}},
        {"child then parent",
         [](World& w) {
             GameObject::Destroy(w.child);
             GameObject::Destroy(w.parent);
         },
         WHOLE_TREE,
         {"Bystander"}},
        {"again, and a grandchild of a dying object",
         [](World& w) {
             GameObject::Destroy(w.parent);
             GameObject::Destroy(w.parent);
             GameObject::Destroy(w.grandchild);
         },
         WHOLE_TREE,
         {"Bystander"}},
        {"OnDestroy destroys a child of its own object",
         [](World& w) {
             // By the time P.OnDestroy runs, the child has had both hooks, so this call must add
             // nothing. The same holds for the grandchild in the OnDisable case below.
             w.p->onDestroy = [&w] { GameObject::Destroy(w.child); };
             GameObject::Destroy(w.parent);
         },
         WHOLE_TREE,
         {"Bystander"}},
        {"OnDestroy destroys its own object again",
         [](World& w) {
             w.p->onDestroy = [&w] { GameObject::Destroy(w.parent); };
             GameObject::Destroy(w.parent);
         },
         WHOLE_TREE,
         {"Bystander"}},
        {"OnDisable destroys a grandchild of its own object",
         [](World& w) {
             w.p->onDisable = [&w] { GameObject::Destroy(w.grandchild); };
             GameObject::Destroy(w.parent);
         },
         WHOLE_TREE,
         {"Bystander"}},
        {"OnDestroy of a child destroys its parent",
         [](World& w) {
             // Destruction starts at the child and reaches the parent only from within the flush,
             // yet the order comes out the same as for the whole tree.
             w.c->onDestroy = [&w] { GameObject::Destroy(w.parent); };
             GameObject::Destroy(w.child);
         },
         WHOLE_TREE,
         {"Bystander"}},
        {"OnDestroy destroys another root",
         [](World& w) {
             // Bystander is marked while the flush is running, so its hooks follow those of the
             // tree instead of cutting into them.
             w.p->onDestroy = [&w] { GameObject::Destroy(w.bystander); };
             GameObject::Destroy(w.parent);
         },
         Then(WHOLE_TREE, {"B.OnDisable", "B.OnDestroy"}),
         {}},
        {"OnDisable of a deactivation destroys the parent",
         [](World& w) {
             // Deactivation goes from the top down, so P.OnDisable comes first. The destroy from
             // inside C's hook does not rob G of its OnDisable, and the later destruction sends
             // OnDestroy alone because all three are disabled already.
             w.c->onDisable = [&w] { GameObject::Destroy(w.parent); };
             w.parent->SetActive(false);
         },
         {"P.OnDisable", "C.OnDisable", "G.OnDisable", "G.OnDestroy", "C.OnDestroy", "P.OnDestroy"},
         {"Bystander"}},
        {"a routine destroys the parent, then its own object",
         [](World& w) {
             w.c->StartRoutine(Co_DestroyNextFrame({w.parent, w.child}, &w.journal));
         },
         WHOLE_TREE,
         {"Bystander"}},
        {"OnDestroy creates a child under its dying object: it never wakes",
         [](World& w) {
             // With no Awake there are no closing hooks either, so "L" is absent from the journal.
             w.p->onDestroy = [&w] {
                 GameObject::Create("Late", w.parent)->AddComponent<HookProbe>("L", &w.journal);
             };
             GameObject::Destroy(w.parent);
         },
         WHOLE_TREE,
         {"Bystander"}},
        {"created under a dying parent before the flush: dies with it",
         [](World& w) {
             GameObject::Destroy(w.parent);
             // The child is marked but not yet flushed, so the probe still wakes. Late comes after
             // Grandchild among the child's children, which puts its hooks between G and C.
             GameObject::Create("Late", w.child)->AddComponent<HookProbe>("L", &w.journal);
         },
         {"L.Awake", "G.OnDisable", "G.OnDestroy", "L.OnDisable", "L.OnDestroy", "C.OnDisable",
          "C.OnDestroy", "P.OnDisable", "P.OnDestroy"},
         {"Bystander"}},
        {"a dying child is not moved out of its dying parent",
         [](World& w) {
             GameObject::Destroy(w.parent);
             w.child->SetParent(w.bystander);
         },
         WHOLE_TREE,
         {"Bystander"}},
        {"a live object moved under a dying parent dies with it",
         [](World& w) {
             GameObject::Destroy(w.parent);
             // Bystander becomes the last child of Child, so B comes after G and before C, and no
             // object is left.
             w.bystander->SetParent(w.child);
         },
         {"G.OnDisable", "G.OnDestroy", "B.OnDisable", "B.OnDestroy", "C.OnDisable", "C.OnDestroy",
          "P.OnDisable", "P.OnDestroy"},
         {}},
    };
    for (const DestroyCase& row : cases) {
        SCOPED_TRACE(row.name);
        World world(journal);
        // Drops the Awake lines that building the world has just written.
        journal.clear();
        row.act(world);
        // Each frame ends with a flush. The routine case waits a frame before it destroys, and in
        // the others a further frame would expose a hook that runs twice.
        StepFrames(2);
        EXPECT_EQ(journal, row.hooks);
        EXPECT_EQ(ScenePaths(), row.remaining);
        Scene::Reset();  // while the row's hooks can still reach `world`
    }
}

// No frame is stepped here, so these answers come from Destroy itself and not from the flush.
TEST_F(DestroyOrderTest, DestroyMarksTheWholeSubtreeDyingAtOnce) {
    World world(journal);
    GameObject::Destroy(world.parent);
    EXPECT_TRUE(world.child->destroyed());
    EXPECT_TRUE(world.grandchild->destroyed());
    EXPECT_FALSE(world.g->isActiveAndEnabled());
    EXPECT_FALSE(world.bystander->destroyed());
}

TEST_F(DestroyOrderTest, ResetGivesRootsCreatedByHooksTheirHooksAndEnds) {
    World world(journal);
    world.p->onDestroy = [this] {
        GameObject::Create("Spawned")->AddComponent<HookProbe>("S", &journal);
    };
    // An OnDestroy that always leaves a new root behind must not keep Reset going forever.
    std::function<void()> respawn = [this, &respawn] {
        GameObject::Create("Phoenix")->AddComponent<HookProbe>("F", &journal)->onDestroy = respawn;
    };
    // Each copy still refers to the local `respawn`, which therefore has to outlive the Reset
    // below. Every Phoenix makes the next as it dies, so Reset has to stop by itself and still
    // leave no roots.
    world.b->onDestroy = respawn;
    Scene::Reset();
    EXPECT_TRUE(Scene::Current().roots().empty());
    Journal spawned;
    // The number of Phoenix lines depends on how long Reset keeps going, so only the entries of
    // the spawned root are compared.
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(spawned),
                 [](const std::string& entry) { return entry.starts_with("S."); });
    EXPECT_EQ(spawned, (Journal{"S.Awake", "S.OnDisable", "S.OnDestroy"}));
}

}  // namespace
}  // namespace platform
