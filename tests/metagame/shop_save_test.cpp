/*
 * Checks that changed player data is written to disk once a shop popup has finished closing. Each
 * case opens a popup, changes the cash to make the record dirty, closes it, and compares the dirty
 * flag and the saved file before and after the hide animation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "metagame/popup_cash_shop.h"
#include "metagame/popup_item_shop.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_reward_alert.h"
#include "player/mv_user.h"
#include "player/user_data.h"
#include "shop_test_support.h"

namespace MetaGame {
namespace {

struct ShopSaveTest : shop_test::ShopFixture {
    // Gives -1 when the file yields no record, which cannot match the expected amounts of 11 to
    // 13.
    static std::int32_t CashOnDisk() {
        std::ifstream in(UserData::FilePath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto record = UserData::FromSaveText(text.str());
        return record ? record->cash : -1;
    }
};

// The record reaches the file when the popup has gone, not while it closes.
TEST_F(ShopSaveTest, EachShopSavesTheRecordWhenItBecomesInactive) {
    const struct {
        const char* name;
        std::function<Popup*()> open;
    } cases[] = {
        {"PopupItemShop", [] { return PopupManager::ShowPopup<PopupItemShop>(); }},
        {"PopupCashShop", [] { return PopupManager::ShowPopup<PopupCashShop>(); }},
        {"PopupRewardAlert", [] { return PopupManager::ShowPopup<PopupRewardAlert>(); }},
    };
    int cash = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Popup* popup = c.open();
        ASSERT_NE(popup, nullptr);
        // A new amount on each pass, 11, 12 and then 13, so a file left by the previous popup
        // cannot satisfy the check.
        MVUser::Cash(++cash);
        ASSERT_TRUE(MVUser::IsDirty());
        popup->OnClose();
        EXPECT_TRUE(MVUser::IsDirty()) << "still closing";
        metagame_test::StepSeconds(0.5);
        EXPECT_FALSE(popup->gameObject().activeSelf());
        EXPECT_FALSE(MVUser::IsDirty());
        EXPECT_EQ(CashOnDisk(), cash);
    }
}

}  // namespace
}  // namespace MetaGame
