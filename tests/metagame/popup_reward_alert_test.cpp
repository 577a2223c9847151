/*
 * Checks the popup that announces a reward: which icon, amount and marks it shows, when its item
 * counts change, and when the extra bonus is offered. A test opens the popup, calls SetReward with
 * the kind, the amount and whether a bonus is offered, and then reads the widgets through small
 * helpers that turn them into plain lists. The popup only displays; the grant is made by its
 * opener through MVUser, after SetReward. Player amounts and the loaded-video flag are shared
 * state, so a test sets them before opening the popup.
 */
#include "metagame/popup_reward_alert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ad_manager.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"
#include "shop_test_support.h"

namespace MetaGame {
namespace {

using Names = std::vector<std::string>;

struct RewardAlertTest : shop_test::ShopFixture {
    PopupRewardAlert* Open() { return PopupManager::ShowPopup<PopupRewardAlert>(); }
    // An inactive mark is reported as "hidden" whatever text it carries, so one comparison covers
    // both visibility and wording.
    static Names Marks(const PopupRewardAlert* popup) {
        Names marks;
        for (const platform::Text* mark : popup->m_IncFxs)
            marks.push_back(mark->gameObject().activeSelf() ? mark->text() : "hidden");
        return marks;
    }
    // Reads the texts on display, not the player's stored amounts; the difference between the two
    // is what the delay test measures.
    static Names Counts(const PopupRewardAlert* popup) {
        Names counts;
        for (const platform::Text* count : popup->m_ItemCnts)
            counts.push_back(count->text());
        return counts;
    }
    // Looks at whether the images are enabled, not whether their objects are active. The order
    // must match the icons column of the case table.
    static std::vector<bool> Icons(const PopupRewardAlert* popup) {
        return {popup->m_Coin->enabled(), popup->m_Item1->enabled(), popup->m_Item2->enabled(),
                popup->m_Item3->enabled()};
    }
};

TEST_F(RewardAlertTest, ShowsTheRewardedKindWithItsAmountAndAMarkOverItsCount) {
    const struct {
        RewardType type;
        int cnt;
        std::vector<bool> icons;  // coin, items 1 to 3
        Names marks;
    } cases[] = {
        {RewardType::Coin, 100, {true, false, false, false}, {"hidden", "hidden", "hidden"}},
        {RewardType::Item_1, 1, {false, true, false, false}, {"+1", "hidden", "hidden"}},
        {RewardType::Item_2, 3, {false, false, true, false}, {"hidden", "+3", "hidden"}},
        {RewardType::Item_3, 12, {false, false, false, true}, {"hidden", "hidden", "+12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        PopupRewardAlert* popup = Open();
        popup->SetReward(c.type, c.cnt, false);
        EXPECT_EQ(Icons(popup), c.icons);
        EXPECT_EQ(Text(popup->m_Contents), "x" + std::to_string(c.cnt));
        EXPECT_EQ(Marks(popup), c.marks);
        EXPECT_EQ(Text(popup->m_Title), En(PopupRewardAlert::KEY_TITLE));
        // Closes the popup so that the next case opens one without the icon and mark of this case.
        CloseAll();
    }
}

// The opener grants right after SetReward: the counts first show the old amounts, then the
// new ones.
TEST_F(RewardAlertTest, TheCountsCatchUpWithTheGrantAfterADelay) {
    MVUser::Item1(2);
    MVUser::Item2(1);
    PopupRewardAlert* popup = Open();
    popup->SetReward(RewardType::Item_2, 3, false);
    // The grant takes item 2 from 1 to 4 while the popup still shows 1. Item 3 was never set and
    // shows "0".
    MVUser::Item2(MVUser::Item2() + 3);
    EXPECT_EQ(Counts(popup), (Names{"2", "1", "0"}));
    // Brackets the delay: the old counts must still stand after 0.6 s and the new ones must be
    // there after 0.8 s, so the update falls between the two.
    metagame_test::StepSeconds(0.6);
    EXPECT_EQ(Counts(popup), (Names{"2", "1", "0"}));
    metagame_test::StepSeconds(0.2);
    EXPECT_EQ(Counts(popup), (Names{"2", "4", "0"}));
}

// Covers the four combinations of offered and loaded; the bonus appears just when both are true.
// The OK button is its exact opposite, so the player has one of the two to press. The bonus labels
// are filled in even while the bonus is hidden.
TEST_F(RewardAlertTest, TheExtraBonusIsOfferedOnlyWithAVideoLoaded) {
    const struct {
        bool offered;
        bool loaded;
        bool extra;
    } cases[] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offered " << c.offered << ", loaded " << c.loaded);
        // Has to be set before SetReward, which decides between the two buttons.
        App::AdManager::SetLoadedRewardBasedVideo(c.loaded);
        PopupRewardAlert* popup = Open();
        popup->SetReward(RewardType::Coin, 50, c.offered);
        EXPECT_EQ(popup->m_ExtarBonus->activeSelf(), c.extra);
        EXPECT_EQ(popup->m_OkButton->activeSelf(), !c.extra);
        EXPECT_EQ(Text(popup->m_Label_ExtraBonus_T), En("EXTRA_BONUS"));
        EXPECT_EQ(Text(popup->m_Label_ExtraBonus_B), En("EXTRA_BONUS_DOUBLE"));
        CloseAll();
    }
}

// The caller reopens the popup with twice the amount; the callback stays for that.
TEST_F(RewardAlertTest, TheExtraBonusHidesTheMarksAndRunsItsCallbackEachTime) {
    App::AdManager::SetLoadedRewardBasedVideo(true);
    PopupRewardAlert* popup = Open();
    popup->SetReward(RewardType::Item_3, 2, true);
    int runs = 0;
    // The callback is attached after SetReward, so it must be looked up when the button is
    // pressed.
    popup->event_extra_reward = [&runs] { ++runs; };
    // Item 3 had a "+2" mark until now; the press must hide it. The second press shows that the
    // callback is not cleared after its first run, and the popup itself stays open throughout.
    popup->OnExtraBonus();
    EXPECT_EQ(Marks(popup), (Names{"hidden", "hidden", "hidden"}));
    popup->OnExtraBonus();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupRewardAlert"});
}

}  // namespace
}  // namespace MetaGame
