/*
 * Plays the result screen of a round and checks its sums, its timed sequence and the ways out of
 * it. Round sets up the pieces, best combo and coins, and Show opens the popup, which works out
 * and stores the points at once. Stepping time then runs the scroll, the crediting of the coins,
 * the gift gauge and finally the bottom buttons. The player's data and PlayData are shared between
 * cases, so a loop resets what it depends on before each Show and closes the popup afterwards.
 */
#include "metagame/popup_stage_clear.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ingame/play_data.h"
#include "metagame/popup_gift.h"
#include "metagame/popup_item_shop.h"
#include "metagame/popup_manager.h"
#include "metagame/sheet_scroll.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/services/analytics.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"
#include "stage_clear_test_support.h"

namespace MetaGame {
namespace {

using InGame::PlayData;
using metagame_test::StepSeconds;
using Pieces = std::vector<std::pair<int, int>>;

// Past the scroll (3.3 s), the pause before the gauge (0.3 s) and its fill (0.5 s).
constexpr double SEQUENCE_SECONDS = 4.5;

// Korean is set here because the expected texts are the Korean ones. The rank, scores, refreshes
// and leaderboards that the tests read are counters and settings of the base fixture.
struct StageClearTest : stage_clear_test::StageClearFixture {
    StageClearTest() { root->SetLanguage(App::ELanguage::Ko); }

    // The gauge is drawn by its width: 80 is empty and 480 is full, so the fill adds up to 400 on
    // top of the 80.
    static float GaugeWidth(const PopupStageClear* popup) {
        return popup->m_BonusGauge->sizeDelta().x;
    }
    // Breads are numbered from 1 while the cells are stored from 0, hence the subtraction here and
    // in ShownRows.
    static float RowY(const PopupStageClear* popup, int bread) {
        return popup->m_BreadCell[static_cast<size_t>(bread - 1)]
            ->rectTransform()
            ->anchoredPosition()
            .y;
    }
    static std::vector<int> ShownRows(const PopupStageClear* popup) {
        std::vector<int> shown;
        for (int bread = 1; bread <= PopupStageClear::BREADS; ++bread) {
            if (popup->m_BreadCell[static_cast<size_t>(bread - 1)]->activeSelf())
                shown.push_back(bread);
        }
        return shown;
    }
};

// The sheet lists only the breads collected, one under another; the total is the bread
// points and twice the best combo, not the score the round showed.
TEST_F(StageClearTest, TheSheetListsTheBreadsCollectedAndAddsThemUp) {
    // The height is 420 plus 100 for each row shown, so three breads give 720. The total adds
    // twice the combo to the bread points: 5,540 + 2 x 30 = 5,600.
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> levels;  // bread, level
        Pieces pieces;
        int combo;
        std::vector<int> rows;
        float height;
        const char* breadSum;
        const char* total;
    } cases[] = {
        {"nothing collected", {}, {}, 12, {}, 420.0f, "0 pt", "24 pt"},
        {"bread 3 at 15 a piece", {{3, 2}}, {{3, 7}}, 0, {3}, 520.0f, "105 pt", "105 pt"},
        {"three breads, a level the table skips scores as the one below",
         {{2, 1}, {5, 5}, {8, 9}},
         {{2, 4}, {5, 50}, {8, 100}},
         30,
         {2, 5, 8},
         720.0f,
         "5,540 pt",
         "5,600 pt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, bread levels from the previous case would change the points a piece
        // is worth in this one.
        MVUser::Reset();
        for (const auto& [bread, level] : c.levels)
            MVUser::BreadLV(bread, level);
        Round(c.pieces, c.combo, 1234);
        // No case adds up to this number, so a total taken from the round's own score would fail.
        PlayData::score = 99999;
        PopupStageClear* popup = Show();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(ShownRows(popup), c.rows);
        // Rows are placed by their order among the shown ones, not by bread number: breads 2, 5
        // and 8 sit at -140, -240 and -340, with no gaps for the missing breads.
        for (size_t k = 0; k < c.rows.size(); ++k)
            EXPECT_FLOAT_EQ(RowY(popup, c.rows[k]), -140.0f - 100.0f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(popup->m_Scroll->contentHeight(), c.height);
        EXPECT_EQ(Text(popup->m_BreadScore), c.breadSum);
        EXPECT_EQ(Text(popup->m_Score), c.total);
        EXPECT_EQ(Text(popup->m_ComboLabel), "콤보 " + std::to_string(c.combo) + "회");
        EXPECT_EQ(Text(popup->m_ComboValue), std::to_string(2 * c.combo) + " pt");
        EXPECT_EQ(Text(popup->m_GetCoin), "+1,234 코인");
        CloseAll();
    }
    // The row of the second case, word for word.
    MVUser::Reset();
    MVUser::BreadLV(3, 2);
    Round({{3, 7}}, 0, 0);
    PopupStageClear* popup = Show();
    // Index 2 is bread 3. At level 2 a piece is worth 15, so seven pieces make the 105 in the next
    // column.
    EXPECT_EQ(Text(popup->m_BreadCount[2]), ": 15 pt  x  7");
    EXPECT_EQ(Text(popup->m_BreadPoint[2]), "105 pt");
    EXPECT_EQ(MVUser::BreadCnt(3), 0) << "the round's pieces only score";
}

// The points are the stored ones plus twice the combo: 7000 + 2 x 75 = 7150. Against 10,000 that
// fills 0.715 of the gauge, so the width is 80 + 400 x 0.715 = 366. In the second case 29,000
// exceeds 28,800 and the width stops at 480, while the label keeps the real number.
TEST_F(StageClearTest, TheGiftGaugeShowsThePointsAgainstTheBoxsRequirement) {
    const struct {
        const char* name;
        int giftCount, stored, combo;
        const char* label;
        float width;
        bool full;
    } cases[] = {
        {"box 1 needs 10,000", 1, 7000, 75, "7150 / 10000", 366.0f, false},
        {"a box the table lacks needs 28,800", 3, 28000, 500, "29000 / 28800", 480.0f, true},
        {"empty", 3, 0, 0, "0 / 28800", 80.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MVUser::GiftCount(c.giftCount);
        MVUser::GiftPoint(c.stored);
        Round({}, c.combo, 0);
        PopupStageClear* popup = Show();
        // The points are stored as soon as the screen opens, so leaving before the gauge has
        // filled does not lose them.
        EXPECT_EQ(MVUser::GiftPoint(), c.stored + 2 * c.combo);
        EXPECT_EQ(Text(popup->m_BonusPoint), c.label);
        EXPECT_NEAR(GaugeWidth(popup), c.width, 0.01f);
        EXPECT_EQ(popup->m_GiftOn->activeSelf(), c.full);
        EXPECT_EQ(popup->m_GiftOff->enabled(), !c.full);
        EXPECT_FALSE(Shown(popup->m_BonusGift)) << "hidden until the scroll is over";
        // The gauge fills from empty once the coins are in, and stops at its end.
        StepSeconds(3.85);
        // The fill starts at 3.6 s and takes 0.5 s, so 3.85 s is about halfway through it.
        ASSERT_TRUE(Shown(popup->m_BonusGift));
        // An empty gauge stays at 80 and has no width in between to check.
        if (c.width > 80.0f) {
            EXPECT_GT(GaugeWidth(popup), 80.0f);
            EXPECT_LT(GaugeWidth(popup), c.width);
        }
        StepSeconds(1.0);
        EXPECT_NEAR(GaugeWidth(popup), c.width, 0.01f);
        CloseAll();
    }
    EXPECT_EQ(PopupStageClear::GiftRequirement(1), 10000);
    // Box 0 is not in the table either and falls back to the same requirement as box 3.
    EXPECT_EQ(PopupStageClear::GiftRequirement(0), 28800);
}

// A tap in the first 0.67 s is too early; later, the sheet jumps to its end in the next frame
// and the coins come at once.
TEST_F(StageClearTest, ATapSkipsTheScrollOnlyAfterTheFirstTwoThirdsOfASecond) {
    const struct {
        double tapAfter;
        bool skips;
    } cases[] = {{0.1, false}, {0.6, false}, {0.7, true}, {2.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tapAfter);
        // Starts from zero so that the balance alone tells whether the 40 coins have come in.
        MVUser::Cash(0);
        Round({{1, 3}}, 0, 40);
        PopupStageClear* popup = Show();
        StepSeconds(c.tapAfter);
        const float before = popup->m_Scroll->verticalNormalizedPosition();
        // The normalized position is 0 at the bottom of the sheet, so a value above 0 means the
        // scroll has not ended yet.
        EXPECT_GT(before, 0.0f);
        TouchNextFrame();
        platform::testing::StepFrame();
        EXPECT_EQ(popup->m_Scroll->verticalNormalizedPosition() == 0.0f, c.skips);
        EXPECT_EQ(MVUser::Cash(), c.skips ? 40 : 0);
        EXPECT_EQ(Shown(popup->m_Ranking), c.skips);
        // Brings every case to just past 3.3 s. An early tap must have been ignored and not
        // remembered, and a skipped scroll must not pay the 40 coins a second time.
        StepSeconds(3.4 - c.tapAfter);
        EXPECT_EQ(MVUser::Cash(), 40) << "the scroll ends by itself at 3.3 s";
        CloseAll();
    }
}

// The coins of a round reach the player exactly once, however the screen is left, and the
// round is over for the next one.
TEST_F(StageClearTest, LeavingAtAnyMomentCreditsTheRoundsCoinsOnce) {
    enum class Leave { Home, Retry, BackKey };
    const struct {
        const char* name;
        Leave leave;
    } ways[] = {{"home", Leave::Home}, {"retry", Leave::Retry}, {"back key", Leave::BackKey}};
    for (const auto& way : ways) {
        // One moment for each stage: just opened, during the scroll, in the pause before the
        // gauge, while the gauge fills, and after the whole sequence.
        for (double at : {0.0, 1.0, 3.4, 3.7, 6.0}) {
            SCOPED_TRACE(std::string(way.name) + " at " + std::to_string(at));
            MVUser::Cash(500);
            Round({{2, 5}}, 3, 25);
            PopupStageClear* popup = Show();
            StepSeconds(at);
            switch (way.leave) {
                case Leave::Home:
                    popup->OnClose();
                    break;
                case Leave::Retry:
                    popup->OnRetry();
                    break;
                case Leave::BackKey:
                    root->CloseCurrentPopup();
                    break;
            }
            EXPECT_EQ(MVUser::Cash(), 525);
            EXPECT_FALSE(PlayData::IsPlaying);
            // The amount owed has to go to zero along with the credit; the reopening further down
            // would otherwise find the 25 coins again.
            EXPECT_EQ(PlayData::getCash, 0);
            EXPECT_EQ(PopupManager::GetCurrentPopup() == popup, false);
            CloseAll();
            // Longer than the whole scroll, so a timer still running for the closed popup would
            // have paid by now.
            StepSeconds(4.0);
            EXPECT_EQ(MVUser::Cash(), 525) << "nothing more once gone";
            Show();
            // Runs the reopened screen to its end: scroll, pause and fill take 4.1 s, and the
            // constant leaves 0.4 s to spare.
            StepSeconds(SEQUENCE_SECONDS);
            EXPECT_EQ(MVUser::Cash(), 525) << "opened again for the same round: nothing owed";
            CloseAll();
        }
    }
}

// Steps from 3.2 s to 3.4 s, across the end of the scroll at 3.3 s. The coins, the end of the
// round, the ranking and the removal of the hint all happen there together, while the bottom bar
// and the interstitial wait for the gauge.
TEST_F(StageClearTest, TheCoinsAreCreditedAtTheEndOfTheScrollAndSaved) {
    MVUser::Cash(10);
    Round({{1, 1}}, 0, 90);
    PopupStageClear* popup = Show();
    EXPECT_EQ(Text(popup->m_Contents), "탭하여 건너뛰기");
    StepSeconds(3.2);
    EXPECT_TRUE(Shown(popup->m_Contents)) << "the hint stays while the sheet scrolls";
    EXPECT_EQ(MVUser::Cash(), 10);
    EXPECT_TRUE(PlayData::IsPlaying) << "left as the round left it until then";
    EXPECT_FALSE(Shown(popup->m_Ranking));
    StepSeconds(0.2);
    EXPECT_EQ(MVUser::Cash(), 100);
    EXPECT_FALSE(PlayData::IsPlaying);
    EXPECT_TRUE(Shown(popup->m_Ranking));
    EXPECT_FALSE(Shown(popup->m_Contents));
    EXPECT_FALSE(Shown(popup->m_Bottom));
    EXPECT_FLOAT_EQ(popup->m_Scroll->verticalNormalizedPosition(), 0.0f);
    StepSeconds(1.0);
    EXPECT_TRUE(Shown(popup->m_Bottom));
    EXPECT_EQ(root->interstitials, 1);
    popup->OnClose();
    // Gives the close time to finish before the check that nothing is left unsaved.
    StepSeconds(0.5);
    EXPECT_FALSE(MVUser::IsDirty()) << "saved when the screen went";
    EXPECT_EQ(MVUser::Cash(), 100);
}

// With no pieces the total is just twice the combo: 24, 3,000 and 6,000. The middle case stays
// below the old best of 5,000, which must be kept; the last one replaces it. Rank 0 means the
// player is not ranked and gets its own text.
TEST_F(StageClearTest, RecordsTheBestScoreAndTheWeeksRanking) {
    const struct {
        int best, combo, rank;
        const char* bestText;
        const char* rankText;
    } cases[] = {
        {0, 12, 0, "BEST : 24 pt", "순위권 밖"},
        {5000, 1500, 5, "BEST : 5,000 pt", "순위\n5위"},
        {5000, 3000, 1, "BEST : 6,000 pt", "순위\n1위"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rankText);
        MVUser::BestScore(c.best);
        // What the fixture reports as the rank must be in place before Show, since the ranking
        // text is checked without stepping a frame.
        rank = c.rank;
        scores.clear();
        refreshes = 0;
        Round({}, c.combo, 0);
        PopupStageClear* popup = Show();
        EXPECT_EQ(MVUser::BestScore(), std::max(c.best, 2 * c.combo));
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(Text(popup->m_Ranking), c.rankText);
        EXPECT_EQ(Text(popup->m_BestScore), c.bestText);
        // The round's own total is sent under the player's name even when it does not beat the
        // best: the middle case sends 3,000, not 5,000.
        EXPECT_EQ(scores,
                  (std::vector<std::pair<std::string, int>>{{MVUser::UserName(), 2 * c.combo}}));
        CloseAll();
    }
}

// A full box holds the bottom buttons back until it is opened; the opened box resets the
// gauge to the next box's requirement and counts once the gift box closes.
TEST_F(StageClearTest, AFullGiftBoxWaitsToBeOpenedBeforeTheButtonsCome) {
    MVUser::GiftCount(1);
    // Adding twice the combo of 5 gives exactly 10,000, so reaching the requirement already counts
    // as full.
    MVUser::GiftPoint(9990);
    Round({}, 5, 0);
    PopupStageClear* popup = Show();
    // Far beyond the 4.1 s of the sequence, so the missing bottom bar is due to the unopened box
    // and not to the timing.
    StepSeconds(8.0);
    EXPECT_TRUE(Shown(popup->m_GiftOn));
    EXPECT_FALSE(Shown(popup->m_Bottom));
    EXPECT_EQ(root->interstitials, 1) << "the interstitial comes after the gauge, not the box";
    popup->ShowGift();
    auto* gift = dynamic_cast<PopupGift*>(PopupManager::GetCurrentPopup());
    ASSERT_NE(gift, nullptr);
    EXPECT_FALSE(popup->m_GiftOn->activeSelf());
    EXPECT_TRUE(popup->m_GiftOff->enabled());
    EXPECT_FLOAT_EQ(GaugeWidth(popup), 80.0f);
    // The next requirement appears at once although the stored box count is still 1; that count
    // goes up when the gift popup closes, as checked below.
    EXPECT_EQ(Text(popup->m_BonusPoint), "0 / 12000");
    platform::testing::StepFrame();
    EXPECT_TRUE(Shown(popup->m_Bottom));
    // Picking an item alone must not advance the box count.
    gift->OnSelectItem(2);
    EXPECT_EQ(MVUser::GiftCount(), 1);
    gift->OnClose();
    EXPECT_EQ(MVUser::GiftCount(), 2);
    EXPECT_EQ(PopupManager::GetCurrentPopup(), popup);
}

// Bread 1 is ready with 10 pieces but not with 9. Bread 3 is put at level 10, the top one, so even
// 500 pieces do not count. A badge of zero is hidden, and its text is then left unchecked.
TEST_F(StageClearTest, TheBreadBadgeCountsTheBreadsReadyForTheirNextLevel) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> counts;  // bread, pieces held
        int badge;
    } cases[] = {
        {"none ready", {{1, 9}}, 0},
        {"one ready, one short, one at the top level", {{1, 10}, {2, 9}, {3, 500}}, 1},
        {"two ready", {{1, 10}, {4, 12}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MVUser::Reset();
        // Comes after the reset, which would otherwise undo the level.
        MVUser::BreadLV(3, 10);
        for (const auto& [bread, count] : c.counts)
            MVUser::BreadCnt(bread, count);
        Round({}, 0, 0);
        PopupStageClear* popup = Show();
        StepSeconds(SEQUENCE_SECONDS);
        ASSERT_TRUE(Shown(popup->m_Bottom));
        EXPECT_EQ(popup->m_BreadLv->activeSelf(), c.badge > 0);
        if (c.badge > 0) {
            EXPECT_EQ(Text(popup->m_LevelUpCnt), std::to_string(c.badge));
        }
        CloseAll();
    }
}

// Enter waits for the bottom bar like a finger does, then takes the player home.
TEST_F(StageClearTest, EnterPressesHomeOnceTheBottomBarIsThere) {
    platform::CanvasScaler::SetCurrent(480, 800);
    // Releasing the key and beginning a new input frame lets the second call count as a fresh
    // press and not as a key still held down.
    auto press = [] {
        platform::Input::PressKey(platform::Key::Enter);
        platform::testing::StepFrame();
        platform::Input::ReleaseKey(platform::Key::Enter);
        platform::Input::BeginFrame();
    };
    Round({}, 0, 0);
    PopupStageClear* popup = Show();
    // One second in, the sheet is still scrolling and the bottom bar is not there, so Enter must
    // not close the popup.
    StepSeconds(1.0);
    press();
    EXPECT_EQ(PopupManager::GetCurrentPopup(), popup);
    StepSeconds(SEQUENCE_SECONDS);
    press();
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
}

TEST_F(StageClearTest, TheBottomButtonsLeadOn) {
    Round({}, 0, 0);
    PopupStageClear* popup = Show();
    StepSeconds(SEQUENCE_SECONDS);
    // Clears the events sent while the screen was opening, so the first one recorded belongs to
    // the ranking button.
    platform::Analytics::Reset();
    MVUser::UserName("me");
    popup->ShowRanking();
    ASSERT_FALSE(platform::Analytics::Events().empty());
    EXPECT_EQ(platform::Analytics::Events()[0].name, "ui_result_click_ranking");
    EXPECT_EQ(leaderboards, 1) << "the leaderboard over the result";
    // Empties the recorded sounds, so those found after OnBread come from that press.
    scene.TakeEffects();
    popup->OnBread();
    ASSERT_FALSE(scene.TakeEffects().empty());
    EXPECT_EQ(PopupManager::PopupStack(),
              (std::vector<std::string>{"PopupStageClear", "PopupBreadLevelup"}));
    // Makes bread 1 ready while the bread screen is open. The badge was last worked out before
    // that, so it can only appear if the result screen counts again when the other one closes.
    MVUser::BreadCnt(1, 10);
    PopupManager::GetCurrentPopup()->OnClose();
    StepSeconds(0.5);
    EXPECT_EQ(PopupManager::GetCurrentPopup(), popup);
    EXPECT_TRUE(popup->m_BreadLv->activeSelf()) << "closing the bread screen recounts the badge";
    popup->OnRetry();
    // Retry replaces the result screen: the item shop must be the sole popup left, not one stacked
    // on top.
    EXPECT_EQ(PopupManager::PopupStack(), std::vector<std::string>{"PopupItemShop"});
}

}  // namespace
}  // namespace MetaGame
