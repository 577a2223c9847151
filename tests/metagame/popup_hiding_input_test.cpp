/*
 * This test taps popups closed through the event system and then taps the same button again while
 * the popup is still fading out. Each table row names what lies underneath, how to open the popup,
 * the button, and the answer the round should get. After the second tap the stack, the callback
 * count, the answers and the sounds must all be as the first tap left them. Then the back key has
 * to close whatever is left, which shows that the popup below still responds. A last test checks
 * that reopening during the fade makes the popup accept taps again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_common.h"
#include "ingame/play_data.h"
#include "ingame/ui_controller.h"
#include "metagame/layout/popup_layer_layout.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_confirm.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_stage_fail.h"
#include "metagame/popup_tutorial.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/ui/canvas_scaler.h"
#include "player/mv_user.h"
#include "popup_test_support.h"
#include "static_data/game_systems.h"
#include "static_data/locale.h"
#include "static_data/server_static.h"

namespace MetaGame {
namespace {

using metagame_test::StepSeconds;
using Names = std::vector<std::string>;

// Every popup kind, tapped through the event system: the tap that closes it, then the same
// tap again while it fades out.
struct HidingTapTest : ::testing::Test {
    // The member initialisers below run before this body, so the shell already exists when its
    // language is set. The locale table is parsed first, so its texts are there by then.
    HidingTapTest() {
        platform::CanvasScaler::SetCurrent(480, 800);
        MVUser::Reset();
        Statics::ServerStatic::Reset();
        auto table = platform::Resources::LoadText("text/statics/locale1");
        // An ASSERT cannot be used in a constructor, so a missing table is reported here and an
        // empty list is parsed in its place.
        EXPECT_TRUE(table.has_value());
        Statics::ServerStatic::Parse<Statics::Locale>(table.value_or("[]"));
        Statics::ServerStatic::Parse<Server::Static::GameSystems>(
            R"([{"id": 23, "key": "CONTINUE_COST", "value": "100"}])");
        shell->SetLanguage(App::ELanguage::En);
        InGame::UIController::ResetStatics();
    }
    // The player record, the static tables and the controller's state are global, so they are
    // cleared after the test as well as before it.
    ~HidingTapTest() override {
        InGame::UIController::ResetStatics();
        Statics::ServerStatic::Reset();
        MVUser::Reset();
    }

    static void Tap(const Popup* popup, const char* path) {
        platform::GameObject* target = popup->gameObject().FindChild(path);
        ASSERT_NE(target, nullptr) << path;
        metagame_test::TapAt(metagame_test::CentreOf(*target));
    }
    // The round's answer arrives through this callback: true when the continuation is granted,
    // false when the offer is declined.
    PopupStageFail* Offer() {
        InGame::UIController::ShowTimeUp([this](bool extended) { answers.push_back(extended); });
        return PopupManager::ShowPopup<PopupStageFail>();
    }
    // The offer, and what a tap on its coin button opens over it: the cash shop when the
    // coins are short, the note of the granted continuation otherwise.
    Popup* OfferAndNext() {
        PopupStageFail* offer = Offer();
        StepSeconds(0.5);
        Tap(offer, "Card/Coin");
        return PopupManager::GetCurrentPopup();
    }
    static bool Visible(const Popup* popup) { return popup->gameObject().activeInHierarchy(); }

    metagame_test::SoundScene scene;
    PopupManager* manager = PopupLayerLayout::Build(nullptr);
    App::AppCommon* shell = platform::GameObject::Create("Shell")->AddComponent<App::AppCommon>();
    int runs = 0;
    std::vector<bool> answers;
};

TEST_F(HidingTapTest, APopupThatIsClosingTakesNoMoreTaps) {
    struct Case {
        const char* name;
        // Opens what lies under the popup (may be null) and then the popup itself.
        std::function<Popup*(HidingTapTest&)> below;
        std::function<Popup*(HidingTapTest&)> open;
        const char* button;
        std::vector<bool> answers;  // what the round hears
    };
    auto tutorial = [](HidingTapTest&) -> Popup* {
        return PopupManager::ShowPopup<PopupTutorial>();
    };
    auto alert = [](HidingTapTest& t) -> Popup* {
        auto* popup = PopupManager::ShowPopup<PopupAlert>();
        popup->event_ok = [&t] { ++t.runs; };
        popup->event_close = [&t] { ++t.runs; };
        return popup;
    };
    auto confirm = [](HidingTapTest& t) -> Popup* {
        auto* popup = PopupManager::ShowPopup<PopupConfirm>();
        popup->event_left = [popup] { popup->OnClose(); };
        popup->event_right = [&t, popup] {
            // A right tap counts twice, once here and once in the close callback that OnClose
            // runs, so a repeat of either would show in the total.
            ++t.runs;
            popup->OnClose();
        };
        popup->event_close = [&t] { ++t.runs; };
        return popup;
    };
    auto offer = [](HidingTapTest& t) -> Popup* { return t.Offer(); };
    auto shop = [](HidingTapTest& t) -> Popup* { return t.OfferAndNext(); };
    auto granted = [](HidingTapTest& t) -> Popup* {
        MVUser::Cash(250);
        return t.OfferAndNext();
    };
    auto nothing = [](HidingTapTest&) -> Popup* { return nullptr; };
    // The two rows that go through the offer open it themselves, so they put nothing below.
    // Closing the cash shop gives no answer yet, since the offer is still waiting underneath.
    const Case cases[] = {
        {"alert OK", tutorial, alert, "Card/Ok", {}},
        {"alert close", tutorial, alert, "Card/Close", {}},
        {"confirmation cancel", tutorial, confirm, "Card/Left", {}},
        {"confirmation right", tutorial, confirm, "Card/Right", {}},
        {"confirmation close", tutorial, confirm, "Card/Close", {}},
        {"tutorial OK", alert, tutorial, "Card/Ok", {}},
        {"tutorial close", alert, tutorial, "Card/Close", {}},
        {"continue offer declined", tutorial, offer, "Card/Close", {false}},
        {"short of coins, cash shop closed", nothing, shop, "Card/Close", {}},
        {"continuation granted, note OK", nothing, granted, "Card/Ok", {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runs = 0;
        answers.clear();
        // Set before the popup opens, so the row for the granted continuation can raise it to 250
        // and the next row starts from 0 again.
        MVUser::Cash(0);
        Popup* under = c.below(*this);
        Popup* popup = c.open(*this);
        ASSERT_NE(popup, nullptr);
        const Names open = PopupManager::PopupStack();
        StepSeconds(0.5);
        scene.TakeEffects();

        Tap(popup, c.button);
        const Names closed = PopupManager::PopupStack();
        // If the first tap did not close the popup, the second would prove nothing, so the case
        // stops here.
        ASSERT_EQ(closed.size() + 1, open.size()) << "the first tap closes it";
        // The total differs from row to row: 1 for the alert's OK, 2 for the confirmation's right
        // button, 0 for the tutorial. The second tap is therefore compared with this value, not
        // with a fixed number.
        const int runsOnce = runs;
        EXPECT_EQ(answers, c.answers);
        scene.TakeEffects();

        // Six frames is partway through the fade. The ASSERT on visibility matters, because a
        // popup already gone could not take the tap and the checks would pass for the wrong
        // reason.
        platform::testing::StepFrames(6);
        ASSERT_TRUE(Visible(popup)) << "still fading out";
        Tap(popup, c.button);
        EXPECT_EQ(PopupManager::PopupStack(), closed) << "the tap reached the fading popup";
        EXPECT_EQ(runs, runsOnce);
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(scene.TakeEffects(), Names{}) << "no button or close sound";

        StepSeconds(0.5);
        EXPECT_FALSE(Visible(popup));
        // What lies under it still answers: the back key closes it.
        if (Popup* front = PopupManager::GetCurrentPopup()) {
            EXPECT_TRUE(Visible(front));
            shell->CloseCurrentPopup();
        }
        EXPECT_EQ(PopupManager::GetPopupCount(), 0);
        StepSeconds(0.5);
        if (under != nullptr) {
            EXPECT_FALSE(Visible(under));
        }
        // Clears the controller's state so that an offer from this row cannot answer during the
        // next one.
        InGame::UIController::ResetStatics();
    }
}

// Reopened while it fades out, a popup takes taps again.
TEST_F(HidingTapTest, APopupReopenedWhileClosingTakesTapsAgain) {
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    StepSeconds(0.5);
    alert->OnClose();
    platform::testing::StepFrames(6);
    // The same object returns in the middle of its fade, so the fade has to be called off and the
    // block on taps lifted. The wait before the tap gives a leftover fade the time to hide the
    // popup, which would make the tap miss.
    EXPECT_EQ(PopupManager::ShowPopup<PopupAlert>(), alert);
    alert->event_ok = [this] { ++runs; };
    StepSeconds(0.5);
    Tap(alert, "Card/Ok");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
}

}  // namespace
}  // namespace MetaGame
