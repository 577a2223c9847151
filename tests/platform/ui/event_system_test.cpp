/*
 * Exercises the path from a pointer event to a click: pixel positions become canvas positions, a
 * raycast finds the topmost graphic there, and the nearest handler at or above that object
 * receives the press and the click. Raycast order comes first, then handler lookup and scaling,
 * then handlers that alter the scene while events are still being processed, and presses that
 * overlap or whose target dies. Scenes are built in a fresh UI fixture. Destroyed objects stay
 * until StepFrame, so some checks sit on both sides of that call.
 */
#include "platform/ui/event_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/hook_probe.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using ui_test::MakeBox;
using ui_test::MakeCanvas;

constexpr Vector2 CENTRE{240, 400};

// The Image gives the box a graphic for the raycast to find. Zero offset centres it in its parent,
// so siblings made here overlap at CENTRE and their order decides the hit.
GameObject* MakeImage(std::string name, GameObject* parent, Vector2 size = {200, 200}) {
    GameObject* object = MakeBox(std::move(name), parent, {0, 0}, size);
    object->AddComponent<Image>();
    return object;
}

// The scene comes from a callback because each case needs an empty one: build runs after that
// case's own fixture exists.
struct OrderCase {
    const char* name;
    std::function<void()> build;
    const char* expected;  // the hit object's name, or "" for nothing
};

TEST(EventSystem, RaycastFindsWhatIsDrawnOnTop) {
    const OrderCase cases[] = {
        {"later sibling on top",
         [] {
             GameObject* root = MakeCanvas("Canvas");
             MakeImage("First", root);
             MakeImage("Second", root);
         },
         "Second"},
        {"child over parent",
         [] {
             GameObject* root = MakeCanvas("Canvas");
             GameObject* parent = MakeImage("Parent", root);
             MakeImage("Child", parent, {50, 50});
         },
         "Child"},
        {"moved to last sibling",
         [] {
             GameObject* root = MakeCanvas("Canvas");
             GameObject* first = MakeImage("First", root);
             MakeImage("Second", root);
             first->SetAsLastSibling();
         },
         "First"},
        {"higher sorting order wins over hierarchy",
         [] {
             // The popup canvas is made first, so creation order alone would favour the HUD;
             // sorting order 10 against 0 must decide.
             MakeImage("Popup", MakeCanvas("PopupCanvas", 10));
             MakeImage("Hud", MakeCanvas("HudCanvas", 0));
         },
         "Popup"},
        {"equal sorting order: later canvas on top",
         [] {
             MakeImage("A", MakeCanvas("CanvasA", 3));
             MakeImage("B", MakeCanvas("CanvasB", 3));
         },
         "B"},
        {"raycastTarget false is transparent",
         [] {
             GameObject* root = MakeCanvas("Canvas");
             MakeImage("Under", root);
             MakeImage("Glass", root)->GetComponent<Image>()->SetRaycastTarget(false);
         },
         "Under"},
        {"inactive object is transparent",
         [] {
             GameObject* root = MakeCanvas("Canvas");
             MakeImage("Under", root);
             MakeImage("Hidden", root)->SetActive(false);
         },
         "Under"},
        {"disabled graphic is transparent",
         [] {
             GameObject* root = MakeCanvas("Canvas");
             MakeImage("Under", root);
             MakeImage("Off", root)->GetComponent<Image>()->SetEnabled(false);
         },
         "Under"},
        {"invisible graphic still catches",
         [] {
             GameObject* root = MakeCanvas("Canvas");
             MakeImage("Under", root);
             // Zero alpha hides the image but leaves it a raycast target, so a clear image can
             // serve to block input.
             MakeImage("Blocker", root)->GetComponent<Image>()->SetColor(Color::Clear());
         },
         "Blocker"},
        {"UI without a canvas is not hit",
         [] {
             // Placed at the tested point and given an Image, so the absent canvas is the reason
             // for the miss.
             GameObject* loose = GameObject::CreateUI("Loose");
             loose->rectTransform()->SetAnchoredPosition(CENTRE);
             loose->AddComponent<Image>();
         },
         ""},
        {"nothing under the point",
         [] {
             GameObject* root = MakeCanvas("Canvas");
             MakeBox("Far", root, {200, 0}, {10, 10})->AddComponent<Image>();
         },
         ""},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::UiFixture fixture;
        c.build();
        GameObject* hit = EventSystem::Raycast(CENTRE);
        EXPECT_EQ(hit != nullptr ? hit->name() : std::string(), c.expected);
    }
}

TEST(EventSystem, HandlerIsTheFirstEnabledOneUpTheParents) {
    ui_test::UiFixture fixture;
    GameObject* root = MakeCanvas("Canvas");
    GameObject* buttonObject = MakeImage("Btn", root);
    auto* button = buttonObject->AddComponent<Button>();
    // The label has an Image but no Button: the raycast stops at it, and the handler search then
    // climbs to Btn.
    GameObject* label = MakeImage("Label", buttonObject, {50, 50});
    EXPECT_EQ(EventSystem::Raycast(CENTRE), label);
    EXPECT_EQ(EventSystem::HandlerAt(CENTRE), button);
    EXPECT_EQ(EventSystem::HandlerObjectAt(CENTRE), buttonObject);
    // The driver's question: would a tap on the label reach a handler? Yes, its parent.
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    ui_test::Tap(CENTRE);
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, PressAndReleaseInOneFrameClick) {
    ui_test::UiFixture fixture;
    GameObject* object = MakeImage("Btn", MakeCanvas("Canvas"));
    int clicks = 0;
    object->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Vector2 pixel = CanvasScaler::Current().CanvasToPixel(CENTRE);
    // Both events are queued before Process runs, so press and release must be matched within one
    // call; looking just at the pointer's final state would lose the click.
    Input::BeginFrame();
    Input::AddPointerEvent({PointerPhase::Down, pixel, 0});
    Input::AddPointerEvent({PointerPhase::Up, pixel, 0});
    EventSystem::Process();
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, PointerPixelsFollowTheOutputScale) {
    ui_test::Headless headless(960, 1600);
    ui_test::UiFixture fixture;
    // The button covers canvas x 20 to 60 and y 740 to 780. Pixel 80 halves to x 40, and y becomes
    // 800 - 40 = 760; taken as unscaled, the point would miss the button.
    GameObject* object = MakeBox("Corner", MakeCanvas("Canvas"), {-200, 360}, {40, 40});
    object->AddComponent<Image>();
    int clicks = 0;
    object->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // Canvas (40, 760) is pixel (80, 80) at twice the reference size.
    Input::BeginFrame();
    Input::AddPointerEvent({PointerPhase::Down, {80, 80}, 0});
    Input::AddPointerEvent({PointerPhase::Up, {80, 80}, 0});
    EventSystem::Process();
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystem, ToleratesHandlersThatChangeTheScene) {
    struct Case {
        const char* name;
        std::function<void(GameObject* self, GameObject* root)> onClick;
    };
    const Case cases[] = {
        {"deactivates itself", [](GameObject* self, GameObject*) { self->SetActive(false); }},
        {"destroys itself", [](GameObject* self, GameObject*) { GameObject::Destroy(self); }},
        {"destroys its canvas", [](GameObject*, GameObject* root) { GameObject::Destroy(root); }},
        {"opens a popup on top",
         [](GameObject*, GameObject* root) {
             // Fills the reference area as the last sibling, above the button; the other image
             // covers the centre from a canvas with a higher order.
             MakeImage("Popup", root, {480, 800});
             MakeImage("Other", MakeCanvas("PopupCanvas", 5));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::UiFixture fixture;
        GameObject* root = MakeCanvas("Canvas");
        GameObject* self = MakeImage("Btn", root);
        int clicks = 0;
        auto* button = self->AddComponent<Button>();
        button->onClick.AddListener([&] {
            ++clicks;
            c.onClick(self, root);
        });
        // Two taps in one frame: the second must find the scene as the first left it.
        Vector2 pixel = CanvasScaler::Current().CanvasToPixel(CENTRE);
        Input::BeginFrame();
        for (int i = 0; i < 2; ++i) {
            Input::AddPointerEvent({PointerPhase::Down, pixel, 0});
            Input::AddPointerEvent({PointerPhase::Up, pixel, 0});
        }
        EventSystem::Process();
        // One click and not two: a destroyed or deactivated button must stop receiving at once,
        // before StepFrame removes it, and a popup must already cover it for the second tap.
        EXPECT_EQ(clicks, 1);
        platform::testing::StepFrame();  // the destroyed die here
        ui_test::Tap(CENTRE);
        EXPECT_EQ(clicks, 1);
    }
}

// Each probe writes its object's hooks into one journal. The Destroy calls can overlap, since the
// panel contains the button, yet the expected list is the same for the panel alone and for both
// orders of the pair: no hook runs twice.
TEST(EventSystem, ClickHandlersThatDestroyRunEveryHookOnce) {
    using Journal = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void(GameObject* self, GameObject* panel)> onClick;
        Journal hooks;
        std::vector<std::string> remaining;
    };
    // Children go before parents: Label, then Btn, then Panel, and each is disabled just before it
    // is destroyed.
    const Journal selfHooks = {"Label.OnDisable", "Label.OnDestroy", "Btn.OnDisable",
                               "Btn.OnDestroy"};
    Journal panelHooks = selfHooks;
    panelHooks.insert(panelHooks.end(), {"Panel.OnDisable", "Panel.OnDestroy"});
    const Case cases[] = {
        {"destroys its own object",
         [](GameObject* self, GameObject*) { GameObject::Destroy(self); },
         selfHooks,
         {"Canvas", "Canvas/Panel"}},
        {"destroys its parent",
         [](GameObject*, GameObject* panel) { GameObject::Destroy(panel); },
         panelHooks,
         {"Canvas"}},
        {"destroys its parent, then itself",
         [](GameObject* self, GameObject* panel) {
             GameObject::Destroy(panel);
             GameObject::Destroy(self);
         },
         panelHooks,
         {"Canvas"}},
        {"destroys itself, then its parent",
         [](GameObject* self, GameObject* panel) {
             GameObject::Destroy(self);
             GameObject::Destroy(panel);
         },
         panelHooks,
         {"Canvas"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::UiFixture fixture;
        // Locals die in reverse order, so the journal goes before the fixture declared above it
        // while surviving probes still hold its address. That is why the scene is emptied by hand
        // at the end of each pass.
        Journal journal;
        GameObject* panel = MakeImage("Panel", MakeCanvas("Canvas"));
        panel->AddComponent<testing::HookProbe>("Panel", &journal);
        GameObject* self = MakeImage("Btn", panel);
        self->AddComponent<Button>()->onClick.AddListener([&] { c.onClick(self, panel); });
        self->AddComponent<testing::HookProbe>("Btn", &journal);
        MakeBox("Label", self, {0, 0}, {50, 50})
            ->AddComponent<testing::HookProbe>("Label", &journal);
        // Drops whatever the probes wrote during set-up, so the comparison covers the destruction
        // alone.
        journal.clear();
        ui_test::Tap(CENTRE);
        platform::testing::StepFrame();
        EXPECT_EQ(journal, c.hooks);
        EXPECT_EQ(testing::ScenePaths(), c.remaining);
        Scene::Reset();  // while the probes' journal lives
    }
}

TEST(EventSystem, ReleaseAfterTheHandlerDiedIsIgnored) {
    ui_test::UiFixture fixture;
    GameObject* self = MakeImage("Btn", MakeCanvas("Canvas"));
    self->AddComponent<Button>();
    ui_test::Pointer(PointerPhase::Down, CENTRE);
    GameObject::Destroy(self);
    // The step removes the button between press and release; without it the object would still
    // exist when the pointer comes up.
    platform::testing::StepFrame();
    ui_test::Pointer(PointerPhase::Up, CENTRE);  // would touch freed memory if remembered
    EXPECT_EQ(EventSystem::Raycast(CENTRE), nullptr);
}

TEST(EventSystem, EachPointerKeepsItsOwnPress) {
    ui_test::UiFixture fixture;
    GameObject* root = MakeCanvas("Canvas");
    GameObject* left = MakeBox("Left", root, {-120, 0}, {100, 100});
    left->AddComponent<Image>();
    GameObject* right = MakeBox("Right", root, {120, 0}, {100, 100});
    right->AddComponent<Image>();
    int leftClicks = 0, rightClicks = 0;
    left->AddComponent<Button>()->onClick.AddListener([&] { ++leftClicks; });
    right->AddComponent<Button>()->onClick.AddListener([&] { ++rightClicks; });
    // The last argument is the pointer id. The second press lands while the first is held and is
    // released first; with a single remembered press, pointer 1 would overwrite pointer 0 and the
    // left click would be lost.
    ui_test::Pointer(PointerPhase::Down, {120, 400}, 0);
    ui_test::Pointer(PointerPhase::Down, {360, 400}, 1);
    ui_test::Pointer(PointerPhase::Up, {360, 400}, 1);
    ui_test::Pointer(PointerPhase::Up, {120, 400}, 0);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 1);
}

}  // namespace
}  // namespace platform
