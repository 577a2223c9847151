/*
 * Lets automation scripts open the item shop, the coin shop and the reward popup by name. Each
 * handler checks its arguments, shows the popup and then clears callbacks, so that pressing its
 * buttons does not run what another opener had set. An empty answer means the popup was opened;
 * otherwise the text says why not.
 */
#include "metagame/shop_automation.h"

#include <string>
#include <vector>

#include "metagame/popup_cash_shop.h"
#include "metagame/popup_item_shop.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_reward_alert.h"
#include "platform/automation/automation_registry.h"
#include "player/ext/extension_method.h"
#include "static_data/reward_type.h"

namespace MetaGame {
namespace {

using Args = std::vector<std::string>;

const std::string NO_LAYER = "the popup layer is not there";

// Names must match exactly: "Item_2" gives Item_1 + 1, and a name that fits nothing gives NONE,
// which the caller reports as an error.
RewardType ParseReward(const std::string& name) {
    if (name == "Coin")
        return RewardType::Coin;
    for (int idx = 1; idx <= ItemStock::COUNT; ++idx) {
        if (name == "Item_" + std::to_string(idx))
            return static_cast<RewardType>(static_cast<int>(RewardType::Item_1) + idx - 1);
    }
    return RewardType::NONE;
}

// The lobby's play button opens it with the round's start as event_ok; a script's shop starts
// nothing, so a script can look at it without a round.
std::string ShowItemShop(const Args& args) {
    if (!args.empty())
        return "takes no arguments";
    auto* shop = PopupManager::ShowPopup<PopupItemShop>();
    if (shop == nullptr)
        return NO_LAYER;
    shop->event_ok = nullptr;
    shop->event_close = nullptr;
    return {};
}

std::string ShowCashShop(const Args& args) {
    if (!args.empty())
        return "takes no arguments";
    auto* shop = PopupManager::ShowPopup<PopupCashShop>();
    if (shop == nullptr)
        return NO_LAYER;
    shop->event_close = nullptr;
    return {};
}

// The popup as a reward opens it; the script grants nothing.
std::string ShowReward(const Args& args) {
    if (args.size() != 2)
        return "wants a reward (Coin, Item_1, Item_2, Item_3) and an amount";
    const RewardType type = ParseReward(args[0]);
    if (type == RewardType::NONE)
        return "no reward is named '" + args[0] + "'";
    auto* reward = PopupManager::ShowPopup<PopupRewardAlert>();
    if (reward == nullptr)
        return NO_LAYER;
    // The bonus is asked for, yet it appears only while a rewarded video is loaded. The item
    // counts stay as they are, although the mark shows the amount.
    reward->SetReward(type, VelkUtil::ExtensionMethod::IntValue(args[1]), true);
    reward->event_ok = nullptr;
    reward->event_close = nullptr;
    // The popup does not clear this callback itself, so one left by an earlier opener could grant
    // a real bonus from a script.
    reward->event_extra_reward = nullptr;
    return {};
}

}  // namespace

void ShopAutomation::Register() {
    // Scripts call by these strings, so changing one breaks the scripts that use it.
    platform::AutomationRegistry::RegisterCall("MetaGame.PopupItemShop.Show", ShowItemShop);
    platform::AutomationRegistry::RegisterCall("MetaGame.PopupCashShop.Show", ShowCashShop);
    platform::AutomationRegistry::RegisterCall("MetaGame.PopupRewardAlert.Show", ShowReward);
}

}  // namespace MetaGame
