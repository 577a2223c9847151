#pragma once

#include <array>
#include <string_view>

#include "app/mv_sound_manager.h"
#include "metagame/item_stock.h"
#include "metagame/popup_alert.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace MetaGame {

// Before each round: the three round items, each equipped or not for the round, and bought
// with coins when the player has none. Starting consumes one of every equipped item; the
// lobby's event_ok then starts the round.
class PopupItemShop : public PopupAlert {
public:
    METAGAME_POPUP(PopupItemShop);

    static constexpr const char* KEY_TITLE = "UI_ITEM_SHOP_TITLE";
    static constexpr const char* KEY_OK = "UI_START";
    static constexpr const char* KEY_HINT = "UI_ITEM_SHOP_HINT";
    static constexpr const char* KEY_EQUIPPED = "UI_EQUIPPED";
    // What an item the player does not own shows in place of its count.
    static constexpr const char* EMPTY_COUNT = "+";
    static constexpr std::string_view SFX_EQUIP = MVSoundManager::SFX_item_get;
    static constexpr std::string_view SFX_UNEQUIP = MVSoundManager::SFX_fail_1;

    // Entry k - 1 belongs to item k.
    std::array<platform::GameObject*, ItemStock::COUNT> m_EquipedObjs{};
    std::array<platform::Text*, ItemStock::COUNT> m_ItemCnts{};
    std::array<platform::Image*, ItemStock::COUNT> m_EquipMark{};
    std::array<platform::Text*, ItemStock::COUNT> m_ItemNames{};
    // The caption of each equipped look.
    std::array<platform::Text*, ItemStock::COUNT> m_EquipedLabels{};

    // Unequips what the player no longer owns and shows each item as it stands.
    void Refresh();
    // Item idx (1 to 3): equips or unequips an owned item, or offers to buy it.
    void OnSelectItem(int idx);
    // Start: every equipped item is consumed for the round.
    void OnOk() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowItem(int idx);
    void OfferToBuy(int idx);
};

}  // namespace MetaGame
