/*
 * Drives the continue offer through its button handlers and checks what follows: the coins
 * charged, the popups left open and the answer the waiting round receives. The fixture loads the
 * texts and a price, then Offer() hands the round's callback to the HUD and opens the popup. The
 * callback appends to `answers`, so an empty list means the round is still waiting and a second
 * entry would mean it was answered twice. Loops step half a second between cases to let the closed
 * popup go before it is opened again.
 */
#include "metagame/popup_stage_fail.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/ad_manager.h"
#include "app/ads_test_support.h"
#include "app/app_common.h"
#include "ingame/play_data.h"
#include "ingame/ui_controller.h"
#include "metagame/layout/popup_layer_layout.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/services/analytics.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"
#include "popup_test_support.h"
#include "static_data/game_systems.h"
#include "static_data/locale.h"
#include "static_data/server_static.h"

namespace MetaGame {
namespace {

using App::ELanguage;
using metagame_test::StepSeconds;

// The shell as the root has it: its `instance`, which the video goes through.
class StageFailShell : public App::AppCommon {
public:
    StageFailShell() { _instance.Claim(this); }
};

// The offer as the round opens it: the round waits for one answer through the HUD.
struct StageFailTest : ::testing::Test {
    // The members are built before this body runs, so `scene` has already pointed the resources at
    // the test assets when LoadTables reads the locale table.
    StageFailTest() {
        MVUser::Reset();
        platform::Analytics::Reset();
        LoadTables("100");
        shell->SetLanguage(ELanguage::En);
        InGame::UIController::ResetStatics();
        // The stage that the "continue" event is later expected to report.
        InGame::PlayData::currentLevel = 3;
    }
    // This body runs before the members are destroyed, so the popups and the shell still exist
    // while the statics are reset.
    ~StageFailTest() override {
        InGame::UIController::ResetStatics();
        Statics::ServerStatic::Reset();
        MVUser::Reset();
    }

    // The shipped texts, and a continue price of `value`.
    static void LoadTables(const char* value) {
        // Both tables are parsed again after the reset, so a test can call this more than once to
        // change the price. If the locale file is missing, the expectation fails and an empty
        // array is parsed in its place.
        Statics::ServerStatic::Reset();
        auto table = platform::Resources::LoadText("text/statics/locale1");
        EXPECT_TRUE(table.has_value());
        Statics::ServerStatic::Parse<Statics::Locale>(table.value_or("[]"));
        // The price is pasted into the JSON unescaped, so it must hold no quotes or backslashes:
        // "100" gives an entry whose value is "100".
        Statics::ServerStatic::Parse<Server::Static::GameSystems>(
            std::string(R"([{"id": 23, "key": "CONTINUE_COST", "value": ")") + value + "\"}]");
    }
    PopupStageFail* Offer() {
        // The callback is registered before the popup opens, so an answer has somewhere to go from
        // the start. It captures the fixture and must not be called after the fixture is gone.
        InGame::UIController::ShowTimeUp([this](bool extended) { answers.push_back(extended); });
        return PopupManager::ShowPopup<PopupStageFail>();
    }
    // A missing label reads as "-", which fails the comparison with a readable message instead of
    // dereferencing null.
    static std::string Text(const platform::Text* label) { return label ? label->text() : "-"; }

    // Must stay the first member: it prepares a clean scene before the popup layer and the shell
    // are created in it, and it is destroyed last. The two raw pointers below are not deleted
    // here; the scene reset takes their objects down.
    metagame_test::SoundScene scene;
    PopupManager* manager = PopupLayerLayout::Build(nullptr);
    App::AppCommon* shell = platform::GameObject::Create("Shell")->AddComponent<StageFailShell>();
    std::vector<bool> answers;
};

TEST_F(StageFailTest, OffersOneWayToContinueAtThePriceOfTheTable) {
    const struct {
        const char* cost;
        const char* shown;
    } cases[] = {{"100", "100"}, {"1500", "1,500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        // The price has to be in the table before the offer opens. The second case also covers
        // digit grouping, 1500 being shown as "1,500".
        LoadTables(c.cost);
        PopupStageFail* offer = Offer();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(Text(offer->m_Title), "TIME'S UP!");
        EXPECT_EQ(Text(offer->m_Contents),
                  Statics::Locale::Get(PopupStageFail::KEY_CONTENTS, ELanguage::En));
        EXPECT_EQ(Text(offer->m_Cost), c.shown);
        EXPECT_TRUE(offer->m_Coin->activeSelf()) << "no video is loaded, so coins it is";
        EXPECT_FALSE(offer->m_Ad->activeSelf());
        offer->OnClose();
        StepSeconds(0.5);
    }
}

// The round resumes only once the player has dismissed the notice, by either of its buttons.
TEST_F(StageFailTest, PayingWithCoinsResumesTheRoundWhenTheNoticeIsDismissed) {
    for (bool byOk : {true, false}) {
        SCOPED_TRACE(byOk ? "OK" : "close");
        answers.clear();
        // Cleared on each pass, because the check below expects exactly one event and would
        // otherwise count two on the second pass.
        platform::Analytics::Reset();
        MVUser::Cash(250);
        PopupStageFail* offer = Offer();
        offer->OnOkWithCoin();
        // 250 coins less the price of 100. The charge is immediate, while the answer to the round
        // is held back until the notice is dismissed.
        EXPECT_EQ(MVUser::Cash(), 150);
        EXPECT_TRUE(answers.empty());
        // The cast gives null if something other than the notice is on top, and the assertion then
        // ends the test before the notice is used.
        auto* notice = dynamic_cast<PopupAlert*>(PopupManager::GetCurrentPopup());
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(PopupManager::PopupStack(), std::vector<std::string>{"PopupAlert"});
        EXPECT_EQ(Text(notice->m_Title), "EXTRA TIME!");
        EXPECT_EQ(Text(notice->m_Label_BtnOK),
                  Statics::Locale::Get(PopupStageFail::KEY_GRANTED_OK, ELanguage::En));
        byOk ? notice->OnOk() : notice->OnClose();
        EXPECT_EQ(answers, std::vector<bool>{true});
        EXPECT_EQ(PopupManager::GetPopupCount(), 0);
        // An assertion rather than an expectation, since the next lines index the first event.
        ASSERT_EQ(platform::Analytics::Events().size(), 1u);
        EXPECT_EQ(platform::Analytics::Events()[0].name, "continue");
        EXPECT_EQ(platform::Analytics::Events()[0].params["stage"], 3);
        StepSeconds(0.5);
    }
}

// Watched to its end, the video grants the continuation as coins would; closed early, the
// offer stays and the round keeps waiting for its answer.
TEST_F(StageFailTest, TheVideoButtonContinuesOnlyForAWatchedVideo) {
    for (platform::VideoEnd end : {platform::VideoEnd::Watched, platform::VideoEnd::ClosedEarly}) {
        const bool watched = end == platform::VideoEnd::Watched;
        SCOPED_TRACE(watched ? "watched" : "closed early");
        answers.clear();
        MVUser::Cash(250);
        // Loaded before the offer opens, because the choice between the video and the coin button
        // is checked right after opening.
        ads_test::LoadVideo(end);
        PopupStageFail* offer = Offer();
        EXPECT_TRUE(offer->m_Ad->activeSelf()) << "a video is loaded, so the video it is";
        EXPECT_FALSE(offer->m_Coin->activeSelf());
        offer->OnOk();
        ads_test::FinishVideo();
        // The video path must leave the 250 coins untouched, whether or not it was watched to the
        // end.
        EXPECT_EQ(MVUser::Cash(), 250);
        EXPECT_TRUE(answers.empty());
        if (watched) {
            auto* notice = dynamic_cast<PopupAlert*>(PopupManager::GetCurrentPopup());
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(Text(notice->m_Title), "EXTRA TIME!");
            notice->OnOk();
            EXPECT_EQ(answers, std::vector<bool>{true});
        } else {
            EXPECT_EQ(PopupManager::PopupStack(), std::vector<std::string>{"PopupStageFail"});
            offer->OnClose();
        }
        StepSeconds(0.5);
    }
}

// Told why nothing happened, the player is back at the offer once the note is closed.
TEST_F(StageFailTest, TooFewCoinsOpenTheCashShopOverTheOffer) {
    // One coin short of the price of 100, the nearest amount that must be refused.
    MVUser::Cash(99);
    PopupStageFail* offer = Offer();
    offer->OnOkWithCoin();
    EXPECT_EQ(MVUser::Cash(), 99);
    // The stack is listed from the bottom up: closing the shop brings the same offer object back
    // to the top.
    EXPECT_EQ(PopupManager::PopupStack(),
              (std::vector<std::string>{"PopupStageFail", "PopupCashShop"}));
    PopupManager::GetCurrentPopup()->OnClose();
    EXPECT_EQ(PopupManager::GetCurrentPopup(), offer);
    EXPECT_TRUE(answers.empty());
}

// The close button and the back key take the same road; the round hears one "no".
TEST_F(StageFailTest, DecliningEndsTheRoundWithOneAnswer) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        answers.clear();
        PopupStageFail* offer = Offer();
        byBackKey ? shell->CloseCurrentPopup() : offer->OnClose();
        // A repeated close of an offer that has already answered. The exact comparison below would
        // fail on a second `false`.
        offer->OnClose();
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_EQ(PopupManager::GetPopupCount(), 0);
        StepSeconds(0.5);
    }
}

}  // namespace
}  // namespace MetaGame
