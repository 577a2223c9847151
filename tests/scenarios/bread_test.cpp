/*
 * Plays the card shop with its bread list, and then the bread collection, from opening to closing.
 * The tests let the game start, put coins or pieces straight into MVUser, and drive the screens
 * with taps, reading the outcome through the script's expect lines. Order matters in the purchase:
 * clock and seed are set before the shop is shown, and the piece count only once the dealt card is
 * known.
 */
#include <gtest/gtest.h>

#include <string>

#include "game_scenario.h"
#include "metagame/popup_bread_levelup.h"
#include "metagame/popup_manager.h"
#include "player/mv_user.h"

namespace {

class BreadScenario : public scenario::GameScenario {};

// A player one piece short of a level buys today's first card, finds that bread in the
// list (scrolling down to it), upgrades it and leaves; the shop and the record are saved.
TEST_F(BreadScenario, BuysACardAndUpgradesItsBread) {
    ASSERT_TRUE(Run("clock 2026-12-16 10:00:00\nseed 4\nwait 1\n")) << driver->error();
    MVUser::Cash(1000);
    ASSERT_TRUE(
        Run("call MetaGame.PopupBreadLevelup.Show\n"
            "wait 0.5\n"
            "expect popups contains PopupBreadLevelup\n"
            "expect objects.Timer.text == 새로운 카드까지 19:59:59\n"))
        << driver->error();
    // A reference into the open popup. The numbers needed later are copied out of it, since the
    // script below ends by closing that popup.
    const auto& shop = MetaGame::PopupManager::GetPopup<MetaGame::PopupBreadLevelup>()->_data;
    // The shop's types count from 0, the player's breads from 1.
    const int bread = shop.item_types[0] + 1;
    const int cost = shop.item_costs[0];
    const std::string field = std::to_string(bread);
    // The shipped table: level 2 takes 4 pieces and 100 coins.
    MVUser::BreadCnt(bread, 4 - shop.item_cnts[0]);
    EXPECT_GT(bread, 5) << "this seed's first card is a bread the list shows only further down";

    // With a card costing 50, the cash goes from 1000 to 950 on buying and to 850 after the
    // upgrade's 100. List rows count from 0 and take two scroll units each: bread 8 is Cell7,
    // reached by scrolling -14.
    ASSERT_TRUE(
        Run("tap BuyItem0\n"
            "expect user.cash == " +
            std::to_string(1000 - cost) +
            "\n"
            "expect user.bread_cnt_" +
            field +
            " == 4\n"
            "expect objects.BuyItem0/Done.kind == Image\n"
            "scroll TableList " +
            std::to_string(-2 * (bread - 1)) +
            "\n"
            "wait 0.5\n"
            "tap Cell" +
            std::to_string(bread - 1) +
            "/Plate/LevelUp\n"
            "wait 0.5\n"
            "expect popups.1 == PopupLevelUp\n"
            "tap PopupLevelUp/Card/Ok\n"
            "expect user.bread_lv_" +
            field +
            " == 2\n"
            "expect user.bread_cnt_" +
            field +
            " == 0\n"
            "expect user.cash == " +
            std::to_string(900 - cost) +
            "\n"
            "expect objects.PopupLevelUp/Card/LvBox/LV.text == LV. 2\n"
            "tap PopupLevelUp/Card/Close\n"
            "wait 0.5\n"
            "expect objects.Cell" +
            std::to_string(bread - 1) +
            "/Plate/Lv.text == LV. 2\n"
            "tap PopupBreadLevelup/Card/Close\n"
            "wait 0.5\n"
            "expect popups == []\n"))
        << driver->error();
    EXPECT_FALSE(MVUser::IsDirty()) << "the screens saved the record when they closed";
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "shop_data.txt"));
}

// The collection opens from a script; a bread with cards opens its picture.
TEST_F(BreadScenario, TheCollectionShowsAHeldBreadsPicture) {
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    // Bread 4 is given pieces and bread 5 none, so Share4 opens a picture while the later tap on
    // Share5 must leave the collection alone on screen.
    MVUser::BreadCnt(4, 2);
    ASSERT_TRUE(
        Run("call MetaGame.PopupCollection.Show\n"
            "wait 0.5\n"
            "tap Share4\n"
            "wait 0.5\n"
            "expect popups == [\"PopupCollection\", \"PopupCollectBread\"]\n"
            "expect objects.PopupCollectBread/Card/Contents.text == 초코는 머핀\n"
            "tap PopupCollectBread/Card/Left\n"
            "wait 0.5\n"
            "tap Share5\n"
            "expect popups == [\"PopupCollection\"]\n"
            "tap PopupCollection/Card/Ok\n"
            "wait 0.5\n"
            "expect popups == []\n"))
        << driver->error();
}

}  // namespace
