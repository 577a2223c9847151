/*
 * Tests that a key press reaches the same button as a tap and is held back where a tap would be.
 * The tests open popups through PopupManager, let them settle, send strokes with Press() and read
 * the order of the callbacks from pressed. The animation time matters, because a popup that is
 * still closing takes the key without acting on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_common.h"
#include "metagame/layout/loading_layout.h"
#include "metagame/layout/popup_layer_layout.h"
#include "metagame/loading.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_confirm.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/ui/canvas_scaler.h"
#include "popup_test_support.h"

namespace MetaGame {
namespace {

using platform::Key;
using Names = std::vector<std::string>;

// Enter and Space press a popup's OK, or a confirmation's cancel, as a tap on it would.
struct PopupKeysTest : ::testing::Test {
    PopupKeysTest() { platform::CanvasScaler::SetCurrent(480, 800); }

    // One whole stroke: a frame runs while the key is down, then the key is released and a new
    // input frame begins, so two calls count as two presses.
    static void Press(Key key) {
        platform::Input::PressKey(key);
        platform::testing::StepFrame();
        platform::Input::ReleaseKey(key);
        platform::Input::BeginFrame();
    }

    // Declared before manager, so it exists when the layer is built and is destroyed after the
    // later members.
    metagame_test::SoundScene scene;
    PopupManager* manager = PopupLayerLayout::Build(nullptr);
    Names pressed;
};

TEST_F(PopupKeysTest, EnterPressesTheAlertsOkAndSpaceTheConfirmationsCancel) {
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    alert->event_ok = [this] { pressed.push_back("ok"); };
    auto* confirm = PopupManager::ShowPopup<PopupConfirm>();
    confirm->event_left = [this, confirm] {
        pressed.push_back("cancel");
        // Closing takes the confirmation off the stack at once, though it stays on screen until
        // its hide animation ends.
        confirm->OnClose();
    };
    confirm->event_right = [this] { pressed.push_back("quit"); };
    metagame_test::StepSeconds(0.5);

    Press(Key::Space);
    EXPECT_EQ(pressed, Names{"cancel"}) << "never the confirming button";
    EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupAlert"});
    Press(Key::Enter);
    EXPECT_EQ(pressed, (Names{"cancel"})) << "the alert's OK is under the closing confirmation";
    // Outlasts the hide animation, so the next Enter reaches the alert.
    metagame_test::StepSeconds(0.5);
    Press(Key::Enter);
    EXPECT_EQ(pressed, (Names{"cancel", "ok"}));
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
}

TEST_F(PopupKeysTest, AClosingPopupOrTheLoadingOverlayTakesTheKeysAsTheyTakeTaps) {
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    alert->event_ok = [this] { pressed.push_back("ok"); };
    metagame_test::StepSeconds(0.5);
    Loading* loading = LoadingLayout::Build();
    // The alert is settled and on top, so the active overlay is the one thing that can stop the
    // key.
    loading->gameObject().SetActive(true);
    Press(Key::Enter);
    EXPECT_TRUE(pressed.empty()) << "under the overlay";
    loading->gameObject().SetActive(false);
    Press(Key::Enter);
    // No time is stepped between the two strokes beyond their own frames, so the alert is still
    // fading out.
    Press(Key::Enter);
    EXPECT_EQ(pressed, Names{"ok"}) << "once: the second press finds it closing";
}

}  // namespace
}  // namespace MetaGame
