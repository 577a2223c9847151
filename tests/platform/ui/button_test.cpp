/*
 * Sends pointer events at fixed canvas points and checks what a Button makes of them: clicks,
 * tints, and which object receives the event. ButtonScene serves the tests that need one plain
 * button, while the others build their own trees to see what happens to objects underneath or
 * above it in the hierarchy. The small component classes either record the events that reach them
 * or change when a click fires.
 */
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include "platform/core/routine.h"
#include "platform/ui/image.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using ui_test::MakeBox;
using ui_test::MakeCanvas;
using ui_test::Pointer;

// ON is the centre of the 480 x 800 canvas. The 120 x 88 button there spans x 180 to 300 and y 356
// to 444, so OFF, at y 700, is well clear of it.
constexpr Vector2 ON{240, 400};
constexpr Vector2 OFF{240, 700};

// Deriving from the fixture makes its constructor run before the canvas is created here.
struct ButtonScene : ui_test::UiFixture {
    ButtonScene() {
        GameObject* root = MakeCanvas("Canvas");
        object = MakeBox("PlayBtn", root, {0, 0}, {120, 88});
        image = object->AddComponent<Image>();
        button = object->AddComponent<Button>();
        // The listener holds `this`, so a scene has to stay where it was constructed; a copy's
        // clicks would be counted in the original.
        button->onClick.AddListener([this] { ++clicks; });
    }
    GameObject* object;
    Image* image;
    Button* button;
    int clicks = 0;
};

struct Step {
    PointerPhase phase;
    Vector2 at;
};

// The steps are sent in order with no frames between them; `clicks` is the total after the last
// one.
struct GestureCase {
    const char* name;
    std::vector<Step> steps;
    int clicks;
};

TEST(Button, ClicksOnlyWhenPressedAndReleasedOverIt) {
    const GestureCase cases[] = {
        {"tap", {{PointerPhase::Down, ON}, {PointerPhase::Up, ON}}, 1},
        {"released outside", {{PointerPhase::Down, ON}, {PointerPhase::Up, OFF}}, 0},
        {"slid off and back",
         {{PointerPhase::Down, ON},
          {PointerPhase::Move, OFF},
          {PointerPhase::Move, ON},
          {PointerPhase::Up, ON}},
         1},
        {"pressed outside, released over it",
         {{PointerPhase::Down, OFF}, {PointerPhase::Up, ON}},
         0},
        {"press only", {{PointerPhase::Down, ON}}, 0},
        {"two taps",
         {{PointerPhase::Down, ON},
          {PointerPhase::Up, ON},
          {PointerPhase::Down, ON},
          {PointerPhase::Up, ON}},
         2},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps a press that is never released, as in "press only", from
        // leaking into the next.
        ButtonScene scene;
        for (const Step& step : c.steps)
            Pointer(step.phase, step.at);
        EXPECT_EQ(scene.clicks, c.clicks);
    }
}

// Leaving with the pointer still down drops the pressed tint, and coming back restores it, which
// matches the "slid off and back" gesture still counting as a click.
TEST(Button, PressedTintWhileHeldOverItAndNormalAfterExit) {
    ButtonScene scene;
    const Button::Tints tints = scene.button->tints();
    EXPECT_EQ(scene.image->tint(), tints.normal);
    Pointer(PointerPhase::Down, ON);
    EXPECT_EQ(scene.image->tint(), tints.pressed);
    Pointer(PointerPhase::Move, OFF);
    EXPECT_EQ(scene.image->tint(), tints.normal);
    Pointer(PointerPhase::Move, ON);
    EXPECT_EQ(scene.image->tint(), tints.pressed);
    Pointer(PointerPhase::Up, ON);
    EXPECT_EQ(scene.image->tint(), tints.normal);
    // The game's own colour is never touched by the tint.
    EXPECT_EQ(scene.image->color(), Color::White());
}

// Records every event it is given.
class Recorder : public Component, public PointerHandler {
public:
    std::vector<std::string> events;
    void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
    void OnPointerEnter(const PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(const PointerEventData&) override { events.push_back("exit"); }
};

// Logs before passing the event on, so an event that was delivered shows up even if Button itself
// then ignores it.
class RecordingButton : public Button {
public:
    std::vector<std::string> events;
    void OnPointerDown(const PointerEventData& e) override {
        events.push_back("down");
        Button::OnPointerDown(e);
    }
    void OnPointerClick(const PointerEventData& e) override {
        events.push_back("click");
        Button::OnPointerClick(e);
    }
};

// The recorder lies under the button and is larger, so it would get the tap if a button that isn't
// interactable let the pointer through.
TEST(Button, NotInteractableGetsNothingButStillCoversWhatIsUnder) {
    ui_test::UiFixture fixture;
    GameObject* root = MakeCanvas("Canvas");
    GameObject* under = MakeBox("Under", root, {0, 0}, {300, 300});
    under->AddComponent<Image>();
    auto* recorder = under->AddComponent<Recorder>();
    GameObject* object = MakeBox("Disabled", root, {0, 0}, {100, 100});
    auto* image = object->AddComponent<Image>();
    auto* button = object->AddComponent<RecordingButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->SetInteractable(false);
    EXPECT_EQ(image->tint(), button->tints().disabled);

    ui_test::Tap(ON);
    EXPECT_TRUE(button->events.empty());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(recorder->events.empty());
    // The two queries differ on purpose: Raycast still finds the button's object as the topmost
    // hit, while HandlerObjectAt finds nobody to take the event.
    EXPECT_EQ(EventSystem::HandlerObjectAt(ON), nullptr);
    EXPECT_EQ(EventSystem::Raycast(ON), object);

    button->SetInteractable(true);
    ui_test::Tap(ON);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::HandlerObjectAt(ON), object);
}

// Unlike SetInteractable(false), which swallows the event, SetEnabled(false) takes the button out
// of the search for a handler, so the event climbs to the panel that is its parent.
TEST(Button, DisabledComponentLetsTheEventReachAParentHandler) {
    ui_test::UiFixture fixture;
    GameObject* root = MakeCanvas("Canvas");
    GameObject* panel = MakeBox("Panel", root, {0, 0}, {300, 300});
    auto* recorder = panel->AddComponent<Recorder>();
    GameObject* object = MakeBox("Btn", panel, {0, 0}, {100, 100});
    object->AddComponent<Image>();
    auto* button = object->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->SetEnabled(false);
    ui_test::Tap(ON);
    EXPECT_EQ(clicks, 0);
    // This also pins the order within one tap: the click comes after the up, and the exit comes
    // last.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

// Clicks one frame after the press, as the round's sorting buttons do.
class PressButton : public Button {
public:
    // The base call keeps the ordinary pressed state; the routine then fires the click on its own
    // schedule.
    void OnPointerDown(const PointerEventData& e) override {
        Button::OnPointerDown(e);
        StartRoutine(Co_Press());
    }
    // Left empty so that the release does not invoke onClick a second time.
    void OnPointerClick(const PointerEventData&) override {}

private:
    Routine Co_Press() {
        co_await NextFrame();
        onClick.Invoke();
    }
};

TEST(Button, SubclassCanFireItsClickFromARoutineStartedOnPress) {
    ui_test::UiFixture fixture;
    GameObject* root = MakeCanvas("Canvas");
    GameObject* object = MakeBox("LeftBtn", root, {0, 0}, {100, 100});
    object->AddComponent<Image>();
    auto* button = object->AddComponent<PressButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Pointer(PointerPhase::Down, ON);
    EXPECT_EQ(clicks, 0);
    platform::testing::StepFrame();
    EXPECT_EQ(clicks, 1);
    // The release and three more frames leave the count at 1: the press alone made the click.
    Pointer(PointerPhase::Up, ON);
    platform::testing::StepFrames(3);
    EXPECT_EQ(clicks, 1);
}

TEST(Button, DeactivationWhilePressedResetsItsState) {
    ButtonScene scene;
    Pointer(PointerPhase::Down, ON);
    ASSERT_TRUE(scene.button->isPressed());
    scene.object->SetActive(false);
    // The reset happens inside SetActive, with no frame stepped in between.
    EXPECT_FALSE(scene.button->isPressed());
    EXPECT_EQ(scene.image->tint(), scene.button->tints().normal);
    // Active again before the release, so the missing click can't be put down to the button being
    // inactive.
    scene.object->SetActive(true);
    Pointer(PointerPhase::Up, ON);
    EXPECT_EQ(scene.clicks, 0);  // the press was lost with the deactivation
}

TEST(Button, ListenersMayChangeTheListWhileTheClickRuns) {
    ButtonScene scene;
    int late = 0;
    // The listener removes itself while it runs and then still uses its captures, so this needs
    // Invoke to keep the running callback alive until it returns.
    scene.button->onClick.AddListener([&] {
        scene.button->onClick.RemoveAllListeners();
        scene.button->onClick.AddListener([&] { ++late; });
    });
    ui_test::Tap(ON);
    // The scene's counter was added first and has run by the time the list is cleared. The new
    // listener waits for the next click, so the second tap raises only `late`.
    EXPECT_EQ(scene.clicks, 1);
    EXPECT_EQ(late, 0);
    ui_test::Tap(ON);
    EXPECT_EQ(scene.clicks, 1);
    EXPECT_EQ(late, 1);
}

}  // namespace
}  // namespace platform
