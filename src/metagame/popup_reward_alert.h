#pragma once

#include <array>

#include "metagame/item_stock.h"
#include "metagame/popup_alert.h"
#include "platform/core/component.h"
#include "static_data/reward_type.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace MetaGame {

// Shows a reward just granted (coins or a round item) with the player's item counts, and,
// when offered and a video is loaded, an extra bonus of twice the amount for a video. The
// opener grants the reward itself right after SetReward.
class PopupRewardAlert : public PopupAlert {
public:
    METAGAME_POPUP(PopupRewardAlert);

    static constexpr const char* KEY_TITLE = "UI_REWARD";
    static constexpr const char* KEY_OK = "UI_OK";
    static constexpr const char* KEY_EXTRA_TOP = "EXTRA_BONUS";
    static constexpr const char* KEY_EXTRA_BOTTOM = "EXTRA_BONUS_DOUBLE";
    // Long enough for the opener to grant the reward, so the second refresh shows it.
    static constexpr float REFRESH_DELAY = 0.7f;

    platform::GameObject* m_ExtarBonus = nullptr;
    platform::GameObject* m_OkButton = nullptr;
    platform::Text* m_Label_ExtraBonus_T = nullptr;
    platform::Text* m_Label_ExtraBonus_B = nullptr;
    // Runs each time the extra-bonus button is pressed; it is not cleared.
    EVENT_BTN event_extra_reward;
    platform::Image* m_Coin = nullptr;
    platform::Image* m_Item1 = nullptr;
    platform::Image* m_Item2 = nullptr;
    platform::Image* m_Item3 = nullptr;
    // Entry k - 1 belongs to item k.
    std::array<platform::Text*, ItemStock::COUNT> m_ItemCnts{};
    std::array<platform::Text*, ItemStock::COUNT> m_IncFxs{};

    void SetReward(RewardType type, int cnt, bool showExtraBonus);
    // The player's item counts as they stand.
    void RefreshText();
    void OnExtraBonus();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::array<platform::Image*, ItemStock::COUNT> ItemIcons() const;

    platform::RoutineHandle _delayedRefresh;
};

}  // namespace MetaGame
