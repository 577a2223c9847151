/*
 * Tests the shop in which the player equips owned items before a round, with MVUser's counts and
 * equip flags as the state that the shop, the buy offer and the tests share. A test sets the
 * stock, calls Open(), taps slots with OnSelectItem or starts with OnOk, then compares the stock,
 * the slot's look and the popup stack. Tapping an owned item toggles it, tapping one that is not
 * owned puts the buy popup on top, and starting uses up what is equipped. CloseAll() ends a pass
 * before the shop is opened again.
 */
#include "metagame/popup_item_shop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metagame/popup_cash_shop.h"
#include "metagame/popup_item_buy.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"
#include "shop_test_support.h"

namespace MetaGame {
namespace {

using Names = std::vector<std::string>;

constexpr const char* SFX_EQUIP = "DM-CGS-26";
constexpr const char* SFX_UNEQUIP = "voice_1";

// The shop before a round: the lobby's event_ok starts the round.
struct ItemShopTest : shop_test::ShopFixture {
    // Hands back a shop whose start is counted in roundsStarted and whose closing calls nothing.
    // The effects are drained last, so a later TakeEffects() reports the sounds of the test's own
    // taps without the opening sound.
    PopupItemShop* Open() {
        auto* shop = PopupManager::ShowPopup<PopupItemShop>();
        shop->event_ok = [this] { ++roundsStarted; };
        shop->event_close = nullptr;
        scene.TakeEffects();
        return shop;
    }
    // What slot idx shows: its equipped look and mark, and its count unless covered.
    struct Slot {
        bool look;
        bool mark;
        bool countShown;
        std::string count;
    };
    // Item numbers start at 1 and the shop's arrays at 0, so item 3 reads element 2. An idx of 0
    // would wrap to a huge index, so callers pass 1 to ItemStock::COUNT.
    static Slot SlotOf(const PopupItemShop* shop, int idx) {
        const size_t k = static_cast<size_t>(idx - 1);
        return {shop->m_EquipedObjs[k]->activeSelf(), shop->m_EquipMark[k]->enabled(),
                shop->m_ItemCnts[k]->enabled(), shop->m_ItemCnts[k]->text()};
    }
    // Compares field by field under a trace, so a failure names both the slot and the part of it
    // that differs.
    static void ExpectSlot(const PopupItemShop* shop, int idx, Slot want) {
        SCOPED_TRACE("slot " + std::to_string(idx));
        const Slot got = SlotOf(shop, idx);
        EXPECT_EQ(got.look, want.look);
        EXPECT_EQ(got.mark, want.mark);
        EXPECT_EQ(got.countShown, want.countShown);
        EXPECT_EQ(got.count, want.count);
    }

    int roundsStarted = 0;
};

// Two bombs: the first start leaves one and the flag, the second uses the last, and the
// shop then offers it for sale again.
TEST_F(ItemShopTest, EachStartConsumesTheEquippedItemsAndTheLastOneIsUnequipped) {
    MVUser::Item1(2);
    PopupItemShop* shop = Open();
    shop->OnSelectItem(1);
    shop->OnOk();
    EXPECT_EQ(MVUser::Item1(), 1);
    EXPECT_TRUE(MVUser::Item1_Equip) << "the round places the bomb";
    EXPECT_EQ(roundsStarted, 1);
    EXPECT_EQ(PopupManager::GetPopupCount(), 0);
    CloseAll();

    shop = Open();
    // The flag outlived the first round, so the reopened shop shows the bomb equipped without a
    // tap. The count label is hidden under the equipped look, yet its text is already 1.
    ExpectSlot(shop, 1, {true, true, false, "1"});
    shop->OnOk();
    // The count drops from 1 to 0 but the flag stays set, because the round still has to place
    // this bomb. The flag is cleared at the next opening, as the last block checks.
    EXPECT_EQ(MVUser::Item1(), 0);
    EXPECT_TRUE(MVUser::Item1_Equip) << "the last one still goes into this round";
    EXPECT_EQ(roundsStarted, 2);
    CloseAll();

    shop = Open();
    EXPECT_FALSE(MVUser::Item1_Equip);
    ExpectSlot(shop, 1, {false, false, true, "+"});
    EXPECT_TRUE(scene.TakeEffects().empty());
}

TEST_F(ItemShopTest, SelectingAnOwnedItemTwiceEquipsAndUnequipsItWithTwoSounds) {
    for (int idx = 1; idx <= ItemStock::COUNT; ++idx) {
        SCOPED_TRACE("item " + std::to_string(idx));
        MVUser::Item1(1);
        // The 4 differs from the other two counts, so a slot that showed its neighbour's count
        // would fail.
        MVUser::Item2(4);
        MVUser::Item3(1);
        PopupItemShop* shop = Open();
        // Taken before the first tap, so the closing check can tell that neither equipping nor
        // unequipping changed the stock.
        const std::string owned = std::to_string(ItemStock::Count(idx));
        shop->OnSelectItem(idx);
        EXPECT_TRUE(ItemStock::IsEquipped(idx));
        EXPECT_EQ(scene.TakeEffects(), Names{SFX_EQUIP});
        ExpectSlot(shop, idx, {true, true, false, owned});
        for (int other = 1; other <= ItemStock::COUNT; ++other) {
            if (other != idx) {
                EXPECT_FALSE(ItemStock::IsEquipped(other)) << "item " << other;
            }
        }
        shop->OnSelectItem(idx);
        EXPECT_FALSE(ItemStock::IsEquipped(idx));
        EXPECT_EQ(scene.TakeEffects(), Names{SFX_UNEQUIP});
        ExpectSlot(shop, idx, {false, false, true, owned});
        EXPECT_EQ(ItemStock::Count(idx), std::stoi(owned)) << "nothing is used before the start";
        CloseAll();
    }
}

TEST_F(ItemShopTest, OtherNumbersOnlyRefresh) {
    MVUser::Item2(1);
    PopupItemShop* shop = Open();
    // The stock falls to 0 and the flag is set while the shop is open, a state that a refresh has
    // to put right. Slot 2 opened with a count of 1, so the "+" expected below proves that its
    // label was rewritten.
    MVUser::Item2(0);
    MVUser::Item2_Equip = true;
    // Valid numbers are 1 to 3, so these are the neighbours on both sides and a negative one.
    for (int idx : {0, 4, -1}) {
        SCOPED_TRACE(idx);
        shop->OnSelectItem(idx);
        EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupItemShop"});
        EXPECT_FALSE(MVUser::Item2_Equip) << "the refresh unequips what is not owned";
        ExpectSlot(shop, 2, {false, false, true, "+"});
        EXPECT_TRUE(scene.TakeEffects().empty());
        // Sets the flag again, so the next number has to clear it by a refresh of its own.
        MVUser::Item2_Equip = true;
    }
}

// What the player sees equipped is what starts: a flag set behind the shop's back after it
// opened does not consume an item.
TEST_F(ItemShopTest, StartingTakesTheEquippedLooksAsTheyStand) {
    MVUser::Item1(1);
    MVUser::Item3(2);
    PopupItemShop* shop = Open();
    shop->OnSelectItem(3);
    // Slot 1 still looks unequipped, and OnOk goes by the looks: it clears this flag and leaves
    // the count at 1, while item 3 goes from 2 to 1.
    MVUser::Item1_Equip = true;
    shop->OnOk();
    EXPECT_FALSE(MVUser::Item1_Equip);
    EXPECT_EQ(MVUser::Item1(), 1);
    EXPECT_TRUE(MVUser::Item3_Equip);
    EXPECT_EQ(MVUser::Item3(), 1);
}

TEST_F(ItemShopTest, AnItemNotOwnedIsOfferedForSale) {
    const struct {
        int idx;
        const char* name;
        const char* description;
        const char* price;
    } cases[] = {
        {1, "UI_ITEM_BOMB", "ITEM_DESCRIPTION_1", "30"},
        {2, "UI_ITEM_SAME_FOOD", "ITEM_DESCRIPTION_2", "45"},
        {3, "UI_ITEM_SHIELD", "ITEM_DESCRIPTION_3", "1,200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idx);
        PopupItemShop* shop = Open();
        shop->OnSelectItem(c.idx);
        // The cast gives null when the top popup is of another class, and the assertion then stops
        // the test before buy is used.
        auto* buy = dynamic_cast<PopupItemBuy*>(PopupManager::GetCurrentPopup());
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(PopupManager::PopupStack(), (Names{"PopupItemShop", "PopupItemBuy"}));
        EXPECT_EQ(buy->idx(), c.idx);
        EXPECT_EQ(Text(buy->m_Title), En(c.name));
        EXPECT_EQ(Text(buy->m_Contents), En(c.description));
        EXPECT_EQ(Text(buy->m_Cost), c.price);
        // One picture per item lies in the popup, and just the one for the offered item may be
        // enabled.
        for (int k = 1; k <= ItemStock::COUNT; ++k)
            EXPECT_EQ(buy->m_Item[static_cast<size_t>(k - 1)]->enabled(), k == c.idx) << k;
        // Just the sound of the opening offer is heard: the equip sound would mean that the tap
        // had also equipped the item.
        EXPECT_TRUE(scene.TakeEffects() == Names{metagame_test::SFX_OPEN});
        CloseAll();
    }
}

TEST_F(ItemShopTest, BuyingWithEnoughCoinsEquipsTheItemAtOnce) {
    // The shield costs 1,200, so 50 coins are left.
    MVUser::Cash(1250);
    PopupItemShop* shop = Open();
    shop->OnSelectItem(3);
    // One OK pays, adds the item, sets its flag, closes the offer and refreshes the shop, so slot
    // 3 looks equipped without another tap.
    PopupManager::GetPopup<PopupItemBuy>()->OnOk();
    EXPECT_EQ(MVUser::Cash(), 50);
    EXPECT_EQ(MVUser::Item3(), 1);
    EXPECT_TRUE(MVUser::Item3_Equip);
    EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupItemShop"});
    ExpectSlot(shop, 3, {true, true, false, "1"});
}

// The buy popup's OK still refreshes the shop, which shows what changed meanwhile.
TEST_F(ItemShopTest, TooFewCoinsCloseTheOfferRefreshTheShopAndOpenTheCoinShop) {
    // One coin less than the price of 1,200, the largest amount that must still be refused.
    MVUser::Cash(1199);
    PopupItemShop* shop = Open();
    shop->OnSelectItem(3);
    // Slot 2 was drawn with no stock, so it can show 5 below only if the shop was refreshed after
    // this line.
    MVUser::Item2(5);
    PopupManager::GetPopup<PopupItemBuy>()->OnOk();
    EXPECT_EQ(MVUser::Cash(), 1199);
    EXPECT_EQ(MVUser::Item3(), 0);
    EXPECT_FALSE(MVUser::Item3_Equip);
    EXPECT_EQ(PopupManager::PopupStack(), (Names{"PopupItemShop", "PopupCashShop"}));
    ExpectSlot(shop, 3, {false, false, true, "+"});
    ExpectSlot(shop, 2, {false, false, true, "5"});
}

// A price the table lost or spoilt neither gives the item away nor pays coins out.
TEST_F(ItemShopTest, AnItemWithoutAPriceIsNotSold) {
    // Missing, negative, zero and not a number. If -30 were simply subtracted, the 100 coins would
    // become 130.
    for (const char* price : {"", "-30", "0", "thirty"}) {
        SCOPED_TRACE(price);
        // The raw string ends inside the open value, so the price and the closing quote and
        // brackets complete a table with this one row.
        LoadTables(std::string(R"([{"id": 16, "key": "ITEM_2_COST", "value": ")") + price + "\"}]");
        MVUser::Cash(100);
        PopupItemShop* shop = Open();
        shop->OnSelectItem(2);
        PopupManager::GetPopup<PopupItemBuy>()->OnOk();
        EXPECT_EQ(MVUser::Cash(), 100);
        EXPECT_EQ(MVUser::Item2(), 0);
        EXPECT_FALSE(MVUser::Item2_Equip);
        // The offer closes and, unlike with too few coins, no coin shop opens, since more coins
        // would not help.
        EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupItemShop"});
        EXPECT_TRUE(scene.log.Contains("item 2 has no price"));
        CloseAll();
    }
}

}  // namespace
}  // namespace MetaGame
