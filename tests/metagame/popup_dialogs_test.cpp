/*
 * These tests pin down how the alert and the confirmation treat their callback slots, the popup
 * stack and the sounds. The alert's OK and close handlers close a popup themselves, while the
 * confirmation's buttons just run their callback and leave closing to it. Callbacks run once and
 * are then cleared, so a reused popup does not repeat an old action. The first fixture calls the
 * handlers directly; the derived one sends pointer events through the laid-out scene to show that
 * the buttons are wired to the same handlers. The recorded sounds are drained after opening, so
 * later checks see what the buttons played.
 */
#include <gtest/gtest.h>

#include "metagame/layout/popup_layer_layout.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_confirm.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/canvas_scaler.h"
#include "popup_test_support.h"

namespace MetaGame {
namespace {

using metagame_test::SFX_BUTTON;
using metagame_test::SFX_CLOSE;
using metagame_test::SFX_OPEN;
using metagame_test::SoundScene;
using metagame_test::StepSeconds;
using Names = std::vector<std::string>;

struct DialogTest : ::testing::Test {
    // Members are built in the order they are declared, so the sound scene exists before the popup
    // layer.
    SoundScene scene;
    PopupManager* manager = PopupLayerLayout::Build(nullptr);
    int oks = 0, closes = 0, lefts = 0, rights = 0;

    // The button sound plays once a frame (one click per tap), so each press gets a frame.
    static void NextFrame() { platform::testing::StepFrame(); }

    // TakeEffects hands over the recorded sounds and empties the record, so dropping its result
    // here removes whatever opening the popup played.
    PopupAlert* OpenAlert() {
        auto* alert = PopupManager::ShowPopup<PopupAlert>();
        scene.TakeEffects();
        return alert;
    }
    PopupConfirm* OpenConfirm() {
        auto* confirm = PopupManager::ShowPopup<PopupConfirm>();
        scene.TakeEffects();
        return confirm;
    }
    static bool Visible(const Popup* popup) { return popup->gameObject().activeInHierarchy(); }
};

TEST_F(DialogTest, OkThatIsTheAlertsOwnCloseClosesOnceAndPlaysTheCloseSoundTwice) {
    PopupAlert* alert = OpenAlert();
    // OnClose runs inside OnOk, so two closes are asked for while one popup is open. The inner one
    // takes the popup off the stack and uses up event_close; the outer one still plays its sound
    // but finds nothing more to close.
    alert->event_ok = [alert] { alert->OnClose(); };
    alert->event_close = [this] { ++closes; };
    alert->OnOk();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(scene.TakeEffects(), (Names{SFX_CLOSE, SFX_CLOSE}));
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    EXPECT_FALSE(alert->event_ok);
    EXPECT_FALSE(alert->event_close);
    // Leaving the stack is immediate, while the object stays visible until its fade has ended, so
    // visibility is checked half a second later.
    StepSeconds(0.5);
    EXPECT_FALSE(Visible(alert));
}

TEST_F(DialogTest, OkRunsItsCallbackOnceAndNotTheCloseCallback) {
    PopupAlert* alert = OpenAlert();
    alert->event_ok = [this] { ++oks; };
    alert->event_close = [this] { ++closes; };
    alert->OnOk();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(alert->event_ok) << "cleared after it ran";
    EXPECT_TRUE(alert->event_close) << "only a close clears it";
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);

    // Reopened without a new callback, OK only closes.
    StepSeconds(0.5);
    // The same object comes back, which is why a callback left in a slot would matter. Opening
    // also drains the sound of the first OK, so the check at the end sees the second one alone.
    EXPECT_EQ(OpenAlert(), alert);
    alert->OnOk();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    EXPECT_EQ(scene.TakeEffects(), Names{SFX_CLOSE});
}

TEST_F(DialogTest, CloseRunsTheCloseCallbackOnce) {
    PopupAlert* alert = OpenAlert();
    alert->event_close = [this] { ++closes; };
    alert->OnClose();
    // The second call finds both the slot and the stack empty, and must neither run the callback
    // again nor fail.
    alert->OnClose();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
}

TEST_F(DialogTest, ACloseAlwaysClosesTheTopPopup) {
    PopupAlert* alert = OpenAlert();
    PopupConfirm* confirm = OpenConfirm();
    // The call is made on the alert, but the confirmation is on top and is the one that goes; the
    // alert stays open and visible.
    alert->OnClose();
    EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupAlert"});
    StepSeconds(0.5);
    EXPECT_TRUE(Visible(alert));
    EXPECT_FALSE(Visible(confirm));
}

TEST_F(DialogTest, ACallbackMaySetItsSlotAgainAndTheNewOneStays) {
    PopupAlert* alert = OpenAlert();
    // The callback reopens its own alert and refills the slot it is running from. A handler that
    // emptied the slot after the call, or closed the popup after it, would lose the new callback
    // or the reopened alert. The second OK then adds 10 to the 1 from the first, giving 11.
    alert->event_ok = [this, alert] {
        ++oks;
        PopupManager::ShowPopup<PopupAlert>();
        alert->event_ok = [this] { oks += 10; };
    };
    alert->OnOk();
    EXPECT_EQ(oks, 1);
    ASSERT_TRUE(alert->event_ok);
    EXPECT_EQ(PopupManager::GetPopupCount(), 1);
    alert->OnOk();
    EXPECT_EQ(oks, 11);
}

TEST_F(DialogTest, ConfirmationButtonsPlayTheButtonSoundAndRunTheirCallbackOnce) {
    struct Case {
        const char* name;
        bool left;
        bool withCallback;
    };
    const Case cases[] = {
        {"left without a callback", true, false},
        {"left with a callback", true, true},
        {"right without a callback", false, false},
        {"right with a callback", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupConfirm* confirm = OpenConfirm();
        lefts = rights = 0;
        if (c.withCallback) {
            confirm->event_left = [this] { ++lefts; };
            confirm->event_right = [this] { ++rights; };
        }
        // Without a frame between the presses the second button sound would be dropped, and the
        // two expected below would be one.
        NextFrame();
        c.left ? confirm->OnLeft() : confirm->OnRight();
        NextFrame();
        c.left ? confirm->OnLeft() : confirm->OnRight();
        // Two presses with a callback still count 1, because the slot is empty by the second. The
        // callback of the other button must stay at 0, which would expose swapped handlers.
        EXPECT_EQ(lefts, c.withCallback && c.left ? 1 : 0);
        EXPECT_EQ(rights, c.withCallback && !c.left ? 1 : 0);
        EXPECT_EQ(scene.TakeEffects(), (Names{SFX_BUTTON, SFX_BUTTON}));
        // The buttons never close the confirmation themselves.
        EXPECT_EQ(PopupManager::GetPopupCount(), 1);
        EXPECT_TRUE(Visible(confirm));
        // The popup stays open and is reused by the next case, so the callback of the button that
        // was not pressed has to be removed by hand.
        confirm->event_left = confirm->event_right = nullptr;
    }
}

TEST_F(DialogTest, TheUsualCancelIsTheLeftButtonSetToClose) {
    PopupConfirm* confirm = OpenConfirm();
    confirm->event_left = [confirm] { confirm->OnClose(); };
    confirm->event_close = [this] { ++closes; };
    NextFrame();
    confirm->OnLeft();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    // The button sound comes first because OnLeft plays it before running the callback, whose
    // OnClose then adds the close sound.
    EXPECT_EQ(scene.TakeEffects(), (Names{SFX_BUTTON, SFX_CLOSE}));
}

// Taps through the laid-out scene: each button reaches its handler, the dimmer swallows
// taps beside the card.
struct TapTest : DialogTest {
    TapTest() { platform::CanvasScaler::SetCurrent(480, 800); }

    void TapAt(platform::Vector2 canvas) {
        // A click needs a press and a release at the same spot, and each gets its own input frame
        // and its own pass of the event system.
        for (auto phase : {platform::PointerPhase::Down, platform::PointerPhase::Up}) {
            platform::Input::BeginFrame();
            platform::Input::AddPointerEvent(
                {phase, platform::CanvasScaler::Current().CanvasToPixel(canvas), 0});
            platform::EventSystem::Process();
        }
    }
    void Tap(const Popup* popup, const char* path) {
        platform::GameObject* target = popup->gameObject().FindChild(path);
        // A failed ASSERT leaves just this helper, so the calling test goes on and fails at its
        // own checks.
        ASSERT_NE(target, nullptr) << path;
        auto corners = target->rectTransform()->WorldCorners();
        // Two opposite corners of the rectangle average to its centre, wherever the pivot lies.
        TapAt((corners[0] + corners[2]) * 0.5f);
    }
};

TEST_F(TapTest, ButtonsReachTheirHandlers) {
    struct Case {
        const char* button;
        int oks, closes;
    };
    const Case cases[] = {{"Card/Ok", 1, 0}, {"Card/Close", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        oks = closes = 0;
        PopupAlert* alert = OpenAlert();
        alert->event_ok = [this] { ++oks; };
        alert->event_close = [this] { ++closes; };
        StepSeconds(0.5);
        Tap(alert, c.button);
        EXPECT_EQ(oks, c.oks);
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(PopupManager::GetPopupCount(), 0);
        StepSeconds(0.5);
        // OK leaves the close callback in its slot, so both are emptied before the next case
        // reuses the alert.
        alert->event_ok = alert->event_close = nullptr;
    }
}

TEST_F(TapTest, ConfirmationButtonsAndTheDimmer) {
    PopupConfirm* confirm = OpenConfirm();
    confirm->event_left = [this] { ++lefts; };
    confirm->event_right = [this] { ++rights; };
    confirm->event_close = [this] { ++closes; };
    StepSeconds(0.5);
    Tap(confirm, "Card/Left");
    NextFrame();
    Tap(confirm, "Card/Right");
    // The canvas is 480 by 800, so this point is centred across it and 40 units from the edge. The
    // counts below must not move: a dimmer that acted as a close button would raise closes.
    TapAt({240, 40});  // on the dimmer, below the card
    EXPECT_EQ(lefts, 1);
    EXPECT_EQ(rights, 1);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(PopupManager::GetPopupCount(), 1);
    EXPECT_EQ(scene.TakeEffects(), (Names{SFX_BUTTON, SFX_BUTTON}));
}

}  // namespace
}  // namespace MetaGame
