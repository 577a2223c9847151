/*
 * Opens the bread screen over a known shop, calls its button handlers directly and checks the
 * result in what the screen shows, the player's record, the shop file and the popup stack. The
 * shop file, the clock and the ad settings have to be set before Open, because the screen takes up
 * the shop as it opens. After that, time moves only by stepping, which drives the countdown, the
 * closing and the coin text. Unless a test sets the clock, it starts at 10:00 on 12/16/2026, which
 * is why shops made at 08:00 that day are current.
 */
#include "metagame/popup_bread_levelup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ad_manager.h"
#include "app/ads_test_support.h"
#include "bread_test_support.h"
#include "metagame/cell_bread_level_up.h"
#include "metagame/popup_cash_shop.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/image.h"
#include "platform/ui/recycling_list.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"

namespace MetaGame {
namespace {

using Names = std::vector<std::string>;
using Ints = std::vector<std::int32_t>;

struct BreadScreenTest : bread_test::BreadFixture {
    // The callback is set after the popup is shown and captures the fixture, so it must not run
    // once the test is over.
    PopupBreadLevelup* Open() {
        auto* screen = PopupManager::ShowPopup<PopupBreadLevelup>();
        screen->event_close = [this] { ++closes; };
        return screen;
    }
    // What slot idx shows: its bread's picture, its count, its price and the bought mark.
    struct Slot {
        // "-" when the slot has no sprite, so that a missing picture fails the comparison instead
        // of crashing it.
        std::string picture;
        std::string count;
        // Empty for a slot without a price text.
        std::string price;
        bool bought;
    };
    // The price list may be shorter than the slots: the video slot has no price, so its index is
    // checked before use.
    static Slot SlotOf(const PopupBreadLevelup* screen, int idx) {
        const auto i = static_cast<size_t>(idx);
        const auto& sprite = screen->m_Icons[i]->sprite();
        return {sprite ? sprite->name : "-", Text(screen->m_ItemCnts[i]),
                i < screen->m_ItemCost.size() ? Text(screen->m_ItemCost[i]) : "",
                screen->m_Done[i]->activeSelf()};
    }
    static void ExpectSlot(const PopupBreadLevelup* screen, int idx, const Slot& want) {
        SCOPED_TRACE("slot " + std::to_string(idx));
        const Slot got = SlotOf(screen, idx);
        EXPECT_EQ(got.picture, want.picture);
        EXPECT_EQ(got.count, want.count);
        EXPECT_EQ(got.price, want.price);
        EXPECT_EQ(got.bought, want.bought);
    }
    // The list's row showing bread idx.
    static CellBreadLevelUp* Cell(const PopupBreadLevelup* screen, int idx) {
        // The list holds row objects only for the part in view, so a bread outside it has none and
        // the result is null. Callers that read a cell's texts must pick a bread near the top.
        platform::GameObject* row = screen->m_TableList->RowFor(idx);
        return row != nullptr ? row->GetComponent<CellBreadLevelUp>() : nullptr;
    }

    int closes = 0;
};

TEST_F(BreadScreenTest, OpeningShowsTodaysCardsAndTheBreads) {
    // The three lists are read across: slot 0 is 4 cards of bread 2 for 160, and the 1 in the last
    // list marks slot 1 as bought.
    WriteShop("12/16/2026 08:00:00", {2, 0, 7}, {4, 3, 1}, {160, 90, 0}, {0, 1, 0});
    PopupBreadLevelup* screen = Open();
    ExpectSlot(screen, 0, {"bread2", "x4", "160", false});
    ExpectSlot(screen, 1, {"bread0", "x3", "90", true});
    ExpectSlot(screen, 2, {"bread7", "x1", "", false});
    EXPECT_EQ(Text(screen->m_Timer), "New cards in 20:00:00");
    EXPECT_EQ(Text(screen->m_Title), En("UI_BREAD_UPGRADE_TITLE"));
    EXPECT_TRUE(screen->m_DailyShop->activeSelf());
    EXPECT_EQ(screen->m_Scroll->sizeDelta().y, 480.0f);
    EXPECT_EQ(screen->m_TableList->rowCount(), 8);
    // 480 / 136 is about 3.5, rounded up to 4, plus 1 makes 5: rows 0 to 4 exist, and bread 5 is
    // the first without one.
    EXPECT_EQ(screen->m_TableList->poolSize(), 5) << "480 high over rows of 136: 4 and one more";
    EXPECT_EQ(Text(Cell(screen, 0)->m_BName), "Berry's Bubble Bath");
    EXPECT_EQ(Text(Cell(screen, 3)->m_BName), "Choco Means Muffin");
    EXPECT_EQ(Cell(screen, 5), nullptr) << "not in the pool's window";
}

// Cards made at 10:00 on the 16th are still there at 05:59:58 on the 17th; the timer runs out
// at 06:00 and the screen, still open, shows new cards and counts to the next morning.
TEST_F(BreadScreenTest, TheTimerRunsOutAtSixAndBringsNewCards) {
    // Every slot is stored as bought, so an unmarked slot later on proves that the cards were
    // replaced.
    WriteShop("12/16/2026 10:00:00", {1, 1, 1}, {3, 3, 3}, {120, 90, 0}, {1, 1, 1});
    SetClockTo(On(12, 17, 5, 59, 58));
    PopupBreadLevelup* screen = Open();
    EXPECT_EQ(Text(screen->m_Timer), "New cards in 00:00:02");
    EXPECT_TRUE(SlotOf(screen, 0).bought);
    // The extra 0.05 s carries the steps safely past the full second; with the next second the
    // clock stands just after 06:00.
    metagame_test::StepSeconds(1.05);
    EXPECT_EQ(Text(screen->m_Timer), "New cards in 00:00:01");
    EXPECT_EQ(StoredShop().lastRefreshTime, "12/16/2026 10:00:00");
    metagame_test::StepSeconds(1.0);
    // The seconds are cut off, because the stamp is taken on whichever frame the reload happens.
    EXPECT_EQ(StoredShop().lastRefreshTime.substr(0, 16), "12/17/2026 06:00");
    EXPECT_EQ(StoredShop().item_buys, (Ints{0, 0, 0}));
    EXPECT_FALSE(SlotOf(screen, 0).bought);
    // A whole day to the next cards (24:00:00 at 06:00 sharp).
    EXPECT_EQ(Text(screen->m_Timer).substr(0, 14), "New cards in 2");
}

// Cards made at 03:00: the timer runs out at 06:00 the same day, the reload keeps them, and
// a new timer counts to the next morning.
TEST_F(BreadScreenTest, CardsMadeBeforeSixOutliveTheirFirstTimer) {
    WriteShop("12/16/2026 03:00:00", {4, 4, 4}, {3, 3, 3}, {120, 90, 0}, {1, 0, 0});
    SetClockTo(On(12, 16, 5, 59, 59));
    PopupBreadLevelup* screen = Open();
    // From 05:59:59 this ends about a second after 06:00, with the first timer over and the next
    // one begun.
    metagame_test::StepSeconds(2.1);
    EXPECT_EQ(StoredShop().lastRefreshTime, "12/16/2026 03:00:00");
    EXPECT_TRUE(SlotOf(screen, 0).bought);
    EXPECT_EQ(Text(screen->m_Timer).substr(0, 18), "New cards in 23:59");
    // Another minute shows that the new timer really runs: at about 06:01:02 a little under 23:59
    // is left.
    metagame_test::StepSeconds(61.0);
    EXPECT_EQ(Text(screen->m_Timer).substr(0, 18), "New cards in 23:58");
}

TEST_F(BreadScreenTest, APaidSlotGivesItsCardsForItsPrice) {
    WriteShop("12/16/2026 08:00:00", {2, 0, 7}, {4, 3, 1}, {160, 90, 0});
    MVUser::Cash(200);
    // Bread 2 of the shop is number 3 in the player's record. One piece here and four from the
    // slot make the 5 expected below.
    MVUser::BreadCnt(3, 1);
    PopupBreadLevelup* screen = Open();
    screen->OnBuyItem(0);
    EXPECT_EQ(MVUser::Cash(), 40);
    EXPECT_EQ(MVUser::BreadCnt(3), 5);
    ExpectSlot(screen, 0, {"bread2", "x4", "160", true});
    EXPECT_EQ(StoredShop().item_buys, (Ints{1, 0, 0})) << "written at once";
    // The 4 is the number of pieces the table asks for level 2.
    EXPECT_EQ(Text(Cell(screen, 2)->m_PieceCnt), "5/4") << "the list shows the new pieces";
    screen->OnBuyItem(0);
    EXPECT_EQ(MVUser::Cash(), 40) << "a slot sells once";
    EXPECT_EQ(MVUser::BreadCnt(3), 5);
    // The 40 coins left would not pay 160 again, yet no cash shop opened: a bought slot is turned
    // away before its price is looked at.
    EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupBreadLevelup"});
}

TEST_F(BreadScreenTest, CoinsShortOfAPriceOpenTheCashShopAndBuyNothing) {
    WriteShop("12/16/2026 08:00:00", {2, 0, 7}, {4, 3, 1}, {160, 90, 0});
    // One coin short of slot 1's price of 90.
    MVUser::Cash(89);
    PopupBreadLevelup* screen = Open();
    screen->OnBuyItem(1);
    EXPECT_EQ(PopupManager::PopupStack(), (Names{"PopupBreadLevelup", "PopupCashShop"}));
    EXPECT_EQ(MVUser::Cash(), 89);
    EXPECT_EQ(MVUser::BreadCnt(1), 0);
    EXPECT_EQ(StoredShop().item_buys, (Ints{0, 0, 0}));
    EXPECT_FALSE(SlotOf(screen, 1).bought);
}

// The video slot's cards come with a watched video; that video starts the cash shop's hour
// as one of its own would. Without a video nothing changes.
TEST_F(BreadScreenTest, TheVideoSlotPaysAfterAVideoAndStartsTheCashShopsHour) {
    WriteShop("12/16/2026 08:00:00", {2, 0, 7}, {4, 3, 2}, {160, 90, 0});
    const platform::LocalTime lastVideo = MVUser::LastShopAdsTime();
    PopupBreadLevelup* screen = Open();
    // The first press comes before a video is loaded and must change neither the pieces nor the
    // time of the last video.
    screen->OnBuyItemWithAds();
    EXPECT_EQ(MVUser::BreadCnt(8), 0) << "no video loaded";
    EXPECT_EQ(MVUser::LastShopAdsTime(), lastVideo);

    ads_test::LoadVideo();
    metagame_test::StepSeconds(0.1);
    // Empties the recorded sounds, so the next check sees only those of the press itself.
    scene.TakeEffects();
    screen->OnBuyItemWithAds();
    EXPECT_EQ(scene.TakeEffects(), Names{metagame_test::SFX_BUTTON});
    ads_test::FinishVideo();
    EXPECT_EQ(MVUser::BreadCnt(8), 2);
    // Stamped when the video paid, a moment after 10:00 for the video's own waits.
    const platform::LocalTime paid = MVUser::LastShopAdsTime();
    EXPECT_GE(paid, At(10, 0, 0));
    EXPECT_LT(paid, At(10, 0, 3));
    EXPECT_TRUE(SlotOf(screen, 2).bought);
    EXPECT_EQ(StoredShop().item_buys, (Ints{0, 0, 1}));

    // A video is ready again, so the bought mark alone must stop the press; the video still being
    // loaded afterwards shows that it was not used up.
    App::AdManager::SetLoadedRewardBasedVideo(true);
    screen->OnBuyItemWithAds();
    EXPECT_TRUE(App::AdManager::IsLoadedRewardBasedVideo()) << "no second video for the slot";
    EXPECT_EQ(MVUser::BreadCnt(8), 2);
    CloseAll();

    // Counted from the stamp itself, not from 10:00, so exactly half of the hour is left and the
    // text is 30:00 to the second.
    platform::Clock::Set(paid + std::chrono::minutes(30));
    auto* cash = PopupManager::ShowPopup<PopupCashShop>();
    EXPECT_FALSE(cash->m_AdsBtn->activeSelf());
    EXPECT_EQ(Text(cash->m_AdTimer), "30:00");
}

TEST_F(BreadScreenTest, WithTheAdsOffTheVideoSlotIsGoneAndPaysNothing) {
    WriteShop("12/16/2026 08:00:00", {2, 0, 7}, {4, 3, 2}, {160, 90, 0});
    ads_test::AdsOff();
    PopupBreadLevelup* screen = Open();
    EXPECT_FALSE(screen->m_VideoSlot->activeSelf());
    // With a video marked as loaded, the lack of one cannot be what keeps the slot from paying.
    App::AdManager::SetLoadedRewardBasedVideo(true);
    screen->OnBuyItemWithAds();
    ads_test::FinishVideo();
    EXPECT_EQ(MVUser::BreadCnt(8), 0);
    EXPECT_FALSE(SlotOf(screen, 2).bought);
}

TEST_F(BreadScreenTest, ClosingSavesTheRecordAndRunsTheCallback) {
    WriteShop("12/16/2026 08:00:00", {2, 0, 7}, {4, 3, 1}, {160, 90, 0});
    MVUser::Cash(500);
    PopupBreadLevelup* screen = Open();
    screen->OnBuyItem(0);
    // Without unsaved changes at this point, the clean record after closing would prove nothing.
    // The purchase writes the shop file at once but leaves the player's record to be saved later.
    ASSERT_TRUE(MVUser::IsDirty());
    screen->OnClose();
    // Closing takes some time, so the save, the callback and the popup count are checked after it
    // has had half a second.
    metagame_test::StepSeconds(0.5);
    EXPECT_FALSE(MVUser::IsDirty());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
}

// The screen covers the coin counter, so it shows the coins itself, as they change.
TEST_F(BreadScreenTest, TheScreenShowsThePlayersCoins) {
    MVUser::Cash(12345);
    PopupBreadLevelup* screen = Open();
    // The text is checked after some frames have run, not right after the coins are set.
    metagame_test::StepSeconds(0.1);
    EXPECT_EQ(Text(screen->m_Coins), "12,345");
    // Changed while the screen is open, so a text filled in only at opening would fail.
    MVUser::Cash(45);
    metagame_test::StepSeconds(0.1);
    EXPECT_EQ(Text(screen->m_Coins), "45");
}

}  // namespace
}  // namespace MetaGame
