#include <gtest/gtest.h>

#include "game_scenario.h"
#include "player/mv_user.h"

namespace {

class ItemShopScenario : public scenario::GameScenario {};

// A player with one rainbow star and 100 coins takes it into the round, buys a bomb on the
// way, and starting uses one of each.
TEST_F(ItemShopScenario, EquipsOneItemBuysAnotherAndStartsWithBoth) {
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    MVUser::Item2(1);
    MVUser::Cash(100);
    ASSERT_TRUE(
        Run("call MetaGame.PopupItemShop.Show\n"
            "wait 0.5\n"
            "expect popups contains PopupItemShop\n"
            "tap PopupItemShop/Card/SelectItem2\n"
            "expect user.Item2_Equip == true\n"
            "tap PopupItemShop/Card/SelectItem1\n"
            "wait 0.5\n"
            "expect popups contains PopupItemBuy\n"
            "tap PopupItemBuy/Card/Ok\n"
            "wait 0.5\n"
            "expect user.cash == 70\n"
            "expect user.item1 == 1\n"
            "expect user.Item1_Equip == true\n"
            "tap PopupItemShop/Card/Ok\n"
            "wait 0.5\n"
            "expect popups == []\n"
            "expect user.item1 == 0\n"
            "expect user.item2 == 0\n"
            "expect user.Item1_Equip == true\n"
            "expect user.Item2_Equip == true\n"))
        << driver->error();
    EXPECT_FALSE(MVUser::IsDirty()) << "the shop saved the record when it closed";
}

}  // namespace
