/*
 * Paints the reward popup and keeps its counts current. SetReward does the main work: it picks the
 * icon, the amount and the marks, then chooses between the bonus offer and the OK button. The
 * opener grants the reward after that call, so the counts are written twice, at once and again by
 * a delayed refresh. Closing the popup saves the player.
 */
#include "metagame/popup_reward_alert.h"

#include <string>
#include <utility>

#include "app/ad_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/mv_user.h"

namespace MetaGame {
namespace {

using platform::null_safe::Enable;
using platform::null_safe::SetActive;
using platform::null_safe::SetText;

using VelkUtil::ExtensionMethod;

// Relies on the item rewards being consecutive enumerators: idx 3 gives Item_1 + 2.
RewardType ItemReward(int idx) {
    return static_cast<RewardType>(static_cast<int>(RewardType::Item_1) + idx - 1);
}

}  // namespace

// Openers usually leave the title and the OK caption as they are.
void PopupRewardAlert::OnEnable() {
    SetText(m_Title, ExtensionMethod::Locale(KEY_TITLE));
    SetText(m_Label_BtnOK, ExtensionMethod::Locale(KEY_OK));
}

void PopupRewardAlert::OnDisable() {
    MVUser::Save();
}

std::array<platform::Image*, ItemStock::COUNT> PopupRewardAlert::ItemIcons() const {
    return {m_Item1, m_Item2, m_Item3};
}

void PopupRewardAlert::SetReward(RewardType type, int cnt, bool showExtraBonus) {
    const auto icons = ItemIcons();
    Enable(m_Coin, type == RewardType::Coin);
    for (int idx = 1; idx <= ItemStock::COUNT; ++idx)
        Enable(icons[static_cast<size_t>(idx - 1)], type == ItemReward(idx));
    SetText(m_Contents, "x" + std::to_string(cnt));
    // Reads the icon states set by the loop above, so it must follow it. For 3 pieces of item 2
    // only the second mark shows, as "+3"; for coins none does.
    for (int idx = 1; idx <= ItemStock::COUNT; ++idx) {
        platform::Text* mark = m_IncFxs[static_cast<size_t>(idx - 1)];
        const platform::Image* icon = icons[static_cast<size_t>(idx - 1)];
        SetActive(mark, icon != nullptr && icon->enabled());
        SetText(mark, "+" + std::to_string(type == ItemReward(idx) ? cnt : 0));
    }
    SetText(m_Label_ExtraBonus_T, ExtensionMethod::Locale(KEY_EXTRA_TOP));
    SetText(m_Label_ExtraBonus_B, ExtensionMethod::Locale(KEY_EXTRA_BOTTOM));
    const bool extra = showExtraBonus && App::AdManager::IsLoadedRewardBasedVideo();
    SetActive(m_ExtarBonus, extra);
    SetActive(m_OkButton, !extra);
    RefreshText();
    // A refresh still pending from an earlier SetReward is dropped, so at most one is waiting.
    StopRoutine(std::exchange(_delayedRefresh, {}));
    _delayedRefresh = DelayCall([this] { RefreshText(); }, REFRESH_DELAY);
}

void PopupRewardAlert::RefreshText() {
    for (int idx = 1; idx <= ItemStock::COUNT; ++idx)
        SetText(m_ItemCnts[static_cast<size_t>(idx - 1)], std::to_string(ItemStock::Count(idx)));
}

void PopupRewardAlert::OnExtraBonus() {
    // The marks are hidden before the callback runs, because a callback that calls SetReward shows
    // them again.
    for (platform::Text* mark : m_IncFxs)
        SetActive(mark, false);
    // A copy runs, so the callback may set a new one for the popup it reopens.
    if (EVENT_BTN run = event_extra_reward)
        run();
}

}  // namespace MetaGame
