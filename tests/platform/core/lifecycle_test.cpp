/*
 * Records which hooks a component gets, and in what order, as its object is created, activated,
 * stepped, disabled and destroyed. Recorder adds a tagged line per hook to a shared journal, and
 * tests clear it once the setup is done, so that the comparison covers just the step in question.
 * Activation and enabling call their hooks at once, while Start, Update and the final destruction
 * wait for StepFrame. The last test covers lookup by path and sibling order instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_stepper.h"
#include "platform/core/game_object.h"

namespace platform {
namespace {

using testing::StepFrame;

// Lives outside the fixture, so hooks that run during the fixture's closing reset still have
// somewhere to write. SetUp empties it after the opening reset.
std::vector<std::string> journal;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}

protected:
    void Awake() override { journal.push_back(tag_ + ".Awake"); }
    void OnEnable() override { journal.push_back(tag_ + ".OnEnable"); }
    void Start() override { journal.push_back(tag_ + ".Start"); }
    void Update(float) override { journal.push_back(tag_ + ".Update"); }
    void OnDisable() override { journal.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag_ + ".OnDestroy"); }
    void OnApplicationFocus(bool focus) override {
        journal.push_back(tag_ + (focus ? ".Focus" : ".Blur"));
    }

private:
    std::string tag_;
};

class LifecycleTest : public ::testing::Test, public testing::SceneFixture {
protected:
    void SetUp() override { journal.clear(); }
};

TEST_F(LifecycleTest, HooksRunInOrderOverAnObjectsLife) {
    GameObject* obj = GameObject::Create("obj");
    obj->AddComponent<Recorder>("a");
    StepFrame();
    StepFrame();
    obj->SetActive(false);
    obj->SetActive(true);
    GameObject::Destroy(obj);
    StepFrame();
    // The first frame gives Start and then Update, the second Update alone. Switching off and on
    // repeats neither Awake nor Start. Destroy comes before the third frame, which therefore adds
    // just the two closing hooks.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update",
                                        "a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}))
        << "an object waiting for destruction gets no more updates";
    EXPECT_TRUE(Scene::Current().roots().empty());
}

TEST_F(LifecycleTest, ActivationRunsOnEnableBeforeSetActiveReturns) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Recorder>("child");
    parent->SetActive(false);
    journal.clear();

    parent->SetActive(true);
    // No frame has run since the activation, so the hook came from within SetActive. Awake is
    // missing because the child woke when the component was added.
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnlyWhenFirstActivated) {
    GameObject* obj = GameObject::Create("obj");
    obj->SetActive(false);
    // Added while the object is inactive, so Awake is held back, and the frame below does not
    // trigger it either.
    obj->AddComponent<Recorder>("a");
    StepFrame();
    EXPECT_TRUE(journal.empty());
    obj->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeButKeepsChildFlags) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    GameObject* grandchild = GameObject::Create("grandchild", child);
    grandchild->AddComponent<Recorder>("g");
    journal.clear();

    parent->SetActive(false);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    // The grandchild's own flag stays set and only its state in the hierarchy changes. That is why
    // activating the parent alone brings it back.
    EXPECT_TRUE(grandchild->activeSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"g.OnDisable"}));
    StepFrame();
    EXPECT_EQ(journal.size(), 1u) << "an inactive subtree gets no Update";

    parent->SetActive(true);
    EXPECT_TRUE(grandchild->activeInHierarchy());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndMirrorsEnableHooks) {
    GameObject* obj = GameObject::Create("obj");
    auto* rec = obj->AddComponent<Recorder>("a");
    journal.clear();
    rec->SetEnabled(false);
    StepFrame();
    rec->SetEnabled(true);
    // Start is missing as well as Update: the one frame ran while the component was disabled.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, FocusReachesActiveComponentsOnly) {
    GameObject* on = GameObject::Create("on");
    on->AddComponent<Recorder>("on");
    GameObject* off = GameObject::Create("off");
    off->AddComponent<Recorder>("off");
    off->SetActive(false);
    // Cleared after the deactivation, whose OnDisable line would otherwise stand before the focus
    // entry.
    journal.clear();
    Scene::Current().BroadcastFocus(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"on.Blur"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject* obj = GameObject::Create("obj");
    GameObject::Create("child", obj)->AddComponent<Recorder>("child");
    GameObject::Destroy(obj);
    // The pointer stays usable until the frame's flush. After StepFrame the test looks at the
    // scene and the journal instead of the object.
    EXPECT_TRUE(obj->destroyed());
    EXPECT_EQ(GameObject::Find("obj"), nullptr) << "a dying object is no longer found";
    EXPECT_EQ(Scene::Current().roots().size(), 1u);
    StepFrame();
    EXPECT_TRUE(Scene::Current().roots().empty());
    EXPECT_EQ(journal.back(), "child.OnDestroy");
}

TEST_F(LifecycleTest, HierarchyOrderFindAndSiblings) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* b = GameObject::Create("B", root);
    GameObject* leaf = GameObject::Create("Leaf", b);

    EXPECT_EQ(leaf->path(), "Root/B/Leaf");
    EXPECT_EQ(root->FindChild("B/Leaf"), leaf);
    EXPECT_EQ(root->FindChild("B/Nope"), nullptr);
    // Find accepts the tail of a path, whereas FindChild above starts at the object it is called
    // on.
    EXPECT_EQ(GameObject::Find("B/Leaf"), leaf);
    EXPECT_EQ(GameObject::Find("Leaf"), leaf);
    EXPECT_EQ(GameObject::Find("eaf"), nullptr) << "a path tail matches whole names only";

    // A moves from index 0 to the end, so B slides down to 0 and A becomes 1.
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(root->GetChild(1), a);
    EXPECT_EQ(a->siblingIndex(), 1);

    leaf->SetParent(a);
    EXPECT_EQ(leaf->path(), "Root/A/Leaf");
    // Leaf was under B until the move. Had it kept its old parent's state, switching B off would
    // make it inactive.
    b->SetActive(false);
    EXPECT_TRUE(leaf->activeInHierarchy()) << "the new parent's state counts after a move";
}

}  // namespace
}  // namespace platform
