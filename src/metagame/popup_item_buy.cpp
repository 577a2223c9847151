/*
 * Sells one round item for coins. The opener shows the popup and calls SetItem, which stores the
 * item number and its price; OnOk charges that stored price, so the amount shown is the amount
 * taken. Each way through OnOk calls the inherited OK, so the opener hears of a refused sale as
 * well as a completed one.
 */
#include "metagame/popup_item_buy.h"

#include <fmt/format.h>

#include <array>

#include "metagame/popup_cash_shop.h"
#include "metagame/popup_manager.h"
#include "platform/core/log.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"
#include "static_data/game_systems.h"

namespace MetaGame {
namespace {

using Server::Static::GameSystems;
using VelkUtil::ExtensionMethod;

// Both tables are indexed by item number minus 1. If ItemStock::COUNT grew, the entries not listed
// would be zero or null without a compile error.
constexpr std::array<GameSystems::ID, ItemStock::COUNT> COST_IDS = {
    GameSystems::ID::ITEM_1_COST, GameSystems::ID::ITEM_2_COST, GameSystems::ID::ITEM_3_COST};
constexpr std::array<const char*, ItemStock::COUNT> DESCRIPTION_KEYS = {
    "ITEM_DESCRIPTION_1", "ITEM_DESCRIPTION_2", "ITEM_DESCRIPTION_3"};

}  // namespace

int PopupItemBuy::ItemCost(int idx) {
    if (!ItemStock::IsItem(idx))
        return 0;
    return ExtensionMethod::IntValue(GameSystems::Get(COST_IDS[static_cast<size_t>(idx - 1)]));
}

PopupItemBuy* PopupItemBuy::SetItem(int idx) {
    _idx = idx;
    for (int k = 1; k <= ItemStock::COUNT; ++k) {
        if (platform::Image* picture = m_Item[static_cast<size_t>(k - 1)])
            picture->SetEnabled(k == idx);
    }
    // An unknown item gets price 0, which OnOk refuses to sell.
    _cost = ItemCost(idx);
    if (!ItemStock::IsItem(idx)) {
        platform::Log::Warning(fmt::format("PopupItemBuy: there is no item {} to sell", idx));
        SetTexts("", "", "");
    } else {
        SetTexts(ExtensionMethod::Locale(ItemStock::NameKey(idx)),
                 ExtensionMethod::Locale(DESCRIPTION_KEYS[static_cast<size_t>(idx - 1)]), "");
    }
    if (m_Cost != nullptr)
        m_Cost->SetText(VelkUtil::NumberFormat::Grouped(_cost));
    return this;
}

void PopupItemBuy::OnOk() {
    // A price the table lost or spoilt must neither give the item away nor pay coins out.
    if (!ItemStock::IsItem(_idx) || _cost <= 0) {
        platform::Log::Warning(
            fmt::format("PopupItemBuy: item {} has no price and is not sold", _idx));
        PopupAlert::OnOk();
        return;
    }
    // The exact price is enough: at a cost of 100, 100 coins buy the item and 99 lead to the coin
    // shop.
    if (MVUser::Cash() < _cost) {
        PopupAlert::OnOk();
        if (auto* shop = PopupManager::ShowPopup<PopupCashShop>())
            shop->event_close = nullptr;
        return;
    }
    MVUser::Cash(MVUser::Cash() - _cost);
    // Stock and equipped state change before the inherited OK, because the item shop's event_ok
    // reads them to redraw its slots.
    ItemStock::SetCount(_idx, ItemStock::Count(_idx) + 1);
    ItemStock::SetEquipped(_idx, true);
    PopupAlert::OnOk();
}

}  // namespace MetaGame
