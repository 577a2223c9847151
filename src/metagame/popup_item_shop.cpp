/*
 * Lets the player equip owned items for the round and buy missing ones. ItemStock holds the counts
 * and equipped flags, and Refresh copies them to the widgets after each change. OnOk goes the
 * other way: it reads the equipped state back from the widgets, writes it to the stock and takes
 * one of each equipped item.
 */
#include "metagame/popup_item_shop.h"

#include <string>

#include "metagame/popup_item_buy.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/mv_user.h"

namespace MetaGame {
namespace {

using platform::null_safe::SetText;

using VelkUtil::ExtensionMethod;

// Items count from 1 and the widget arrays from 0: item 3 is slot 2.
size_t Slot(int idx) {
    return static_cast<size_t>(idx - 1);
}

}  // namespace

void PopupItemShop::OnEnable() {
    SetTexts(ExtensionMethod::Locale(KEY_TITLE), ExtensionMethod::Locale(KEY_HINT),
             ExtensionMethod::Locale(KEY_OK));
    for (int idx = 1; idx <= ItemStock::COUNT; ++idx) {
        SetText(m_ItemNames[Slot(idx)], ExtensionMethod::Locale(ItemStock::NameKey(idx)));
        SetText(m_EquipedLabels[Slot(idx)], ExtensionMethod::Locale(KEY_EQUIPPED));
    }
    Refresh();
}

void PopupItemShop::OnDisable() {
    MVUser::Save();
}

void PopupItemShop::Refresh() {
    for (int idx = 1; idx <= ItemStock::COUNT; ++idx) {
        // An item with none left loses its equipped flag before it is drawn. OnOk depends on this,
        // as it takes one of each equipped item without looking at the count.
        if (ItemStock::Count(idx) == 0)
            ItemStock::SetEquipped(idx, false);
        ShowItem(idx);
    }
}

void PopupItemShop::ShowItem(int idx) {
    const bool equipped = ItemStock::IsEquipped(idx);
    if (platform::GameObject* look = m_EquipedObjs[Slot(idx)])
        look->SetActive(equipped);
    if (platform::Image* mark = m_EquipMark[Slot(idx)])
        mark->SetEnabled(equipped);
    if (platform::Text* count = m_ItemCnts[Slot(idx)]) {
        // The count is hidden while the item is equipped, but its text is still updated.
        count->SetEnabled(!equipped);
        const int owned = ItemStock::Count(idx);
        count->SetText(owned == 0 ? std::string(EMPTY_COUNT) : std::to_string(owned));
    }
}

void PopupItemShop::OnSelectItem(int idx) {
    if (!ItemStock::IsItem(idx)) {
        Refresh();
        return;
    }
    // An item the player does not own cannot be toggled; the tap offers it for sale instead.
    if (ItemStock::Count(idx) < 1) {
        OfferToBuy(idx);
        return;
    }
    const bool equipped = !ItemStock::IsEquipped(idx);
    ItemStock::SetEquipped(idx, equipped);
    App::SoundManager::PlayFX(equipped ? SFX_EQUIP : SFX_UNEQUIP);
    Refresh();
}

void PopupItemShop::OfferToBuy(int idx) {
    auto* buy = PopupManager::ShowPopup<PopupItemBuy>();
    if (buy == nullptr)
        return;
    buy->SetItem(idx);
    // Bought or not, the shop shows what the player owns now; a bought item is equipped.
    buy->event_ok = [this, idx] {
        if (ItemStock::Count(idx) >= 1)
            ItemStock::SetEquipped(idx, true);
        Refresh();
    };
    buy->event_close = nullptr;
}

// What the player sees equipped is what the round gets.
void PopupItemShop::OnOk() {
    for (int idx = 1; idx <= ItemStock::COUNT; ++idx) {
        // A slot without this object counts as not equipped, so its item is neither used nor
        // taken.
        const platform::GameObject* look = m_EquipedObjs[Slot(idx)];
        const bool equipped = look != nullptr && look->activeSelf();
        ItemStock::SetEquipped(idx, equipped);
        // With 3 owned and the item equipped, 2 remain; items not equipped keep their count.
        if (equipped)
            ItemStock::SetCount(idx, ItemStock::Count(idx) - 1);
    }
    // The inherited OK comes last, so the opener's callback sees the stock after the items were
    // taken.
    PopupAlert::OnOk();
}

}  // namespace MetaGame
