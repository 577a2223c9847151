/*
 * Runs the bread screen: it loads the day's card shop into _data, shows the slots and the
 * countdown, and sells cards for coins or a rewarded video. Enabling the screen fills it, and both
 * ways of buying end with a delivery followed by SetDailyShop and RefreshList, so slots and bread
 * rows show the new state. Update watches the coins by itself, so no purchase has to write that
 * label. Disabling the screen saves the user data.
 */
#include "metagame/popup_bread_levelup.h"

#include "app/ad_manager.h"
#include "app/app_common.h"
#include "app/sound_manager.h"
#include "metagame/popup_cash_shop.h"
#include "metagame/popup_manager.h"
#include "metagame/top_hud.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/image.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/recycling_list.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"

namespace MetaGame {
namespace {

using platform::null_safe::SetText;

using VelkUtil::ExtensionMethod;

constexpr const char* TIMER_ROUTINE = "Co_ShopTimer";

}  // namespace

void PopupBreadLevelup::OnEnable() {
    // Asks for a video as the screen opens, so that one has time to load before the player taps
    // the video slot.
    if (!App::AdManager::IsLoadedRewardBasedVideo()) {
        if (App::AppCommon* app = App::AppCommon::instance())
            app->RequestRewardAd();
    }
    TopHud::Show(0);
    SetText(m_Title, ExtensionMethod::Locale(KEY_TITLE));
    // No real amount of coins is -1, so the next Update writes the label even if the coins have
    // not changed since the last opening.
    shownCoins_ = -1;
    SetDailyShop();
    RefreshList();
}

void PopupBreadLevelup::OnDisable() {
    MVUser::Save();
}

// The coin counter lies under the screen, so the screen shows the coins itself.
void PopupBreadLevelup::Update(float) {
    const int coins = MVUser::Cash();
    if (coins == shownCoins_)
        return;
    shownCoins_ = coins;
    SetText(m_Coins, VelkUtil::NumberFormat::Grouped(coins));
}

void PopupBreadLevelup::SetDailyShop() {
    if (m_DailyShop != nullptr)
        m_DailyShop->SetActive(true);
    // Only the height is set; the width stays as the layout made it.
    if (m_Scroll != nullptr)
        m_Scroll->SetSizeDelta({m_Scroll->sizeDelta().x, SCROLL_HEIGHT});
    _data = DailyCardShop::Load(platform::Clock::Now());
    for (int idx = 0; idx < SLOTS; ++idx)
        ShowSlot(idx);
    if (m_VideoSlot != nullptr)
        m_VideoSlot->SetActive(App::AdManager::IsEnabled());
    // One timer: a set-up after a purchase restarts it rather than adding another.
    StopRoutine(TIMER_ROUTINE);
    StartRoutine(Co_ShopTimer(), TIMER_ROUTINE);
}

void PopupBreadLevelup::ShowSlot(int idx) {
    const auto i = static_cast<size_t>(idx);
    // The card's type is used directly as an index into the bread pictures, so it has to stay
    // within 0 to BREADS - 1.
    if (platform::Image* icon = m_Icons[i])
        icon->SetSprite(m_BreadImgs[static_cast<size_t>(_data.item_types[i])]);
    SetText(m_ItemCnts[i], ExtensionMethod::Fill(CARD_COUNT, {std::to_string(_data.item_cnts[i])}));
    // Prices exist for the paid slots only; the check keeps the video slot from reading past the
    // end of m_ItemCost.
    if (i < m_ItemCost.size())
        SetText(m_ItemCost[i], VelkUtil::NumberFormat::Grouped(_data.item_costs[i]));
    if (platform::GameObject* done = m_Done[i])
        done->SetActive(_data.IsBought(idx));
}

platform::Routine PopupBreadLevelup::Co_ShopTimer() {
    // The end is fixed once and the time left is taken from the clock on each pass, so late
    // wake-ups do not add up.
    const platform::LocalTime end = DailyCardShop::TimerEnd(platform::Clock::Now());
    while (true) {
        // Milliseconds keep the last part of a second: with 400 ms left the loop waits one more
        // step, where whole seconds would give 0 and reload the shop before the end.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - platform::Clock::Now());
        if (left.count() <= 0)
            break;
        SetText(m_Timer, DailyCardShop::TimerText(left));
        co_await platform::WaitForSeconds(TIMER_STEP);
    }
    // Reloads the shop (new cards, or the same ones when they were made before 06:00 today)
    // and starts the timer to the next morning.
    SetDailyShop();
}

void PopupBreadLevelup::RefreshList() {
    if (m_TableList == nullptr)
        return;
    if (m_TableList->rowCount() != BREADS)
        m_TableList->SetRowCount(BREADS);
    m_TableList->RefreshVisible();
}

void PopupBreadLevelup::OnBuyItem(int idx) {
    // The video slot's index equals PAID_SLOTS, so it is turned away here and cannot be bought
    // with coins.
    if (idx < 0 || idx >= PAID_SLOTS || _data.IsBought(idx))
        return;
    const int cost = _data.item_costs[static_cast<size_t>(idx)];
    if (MVUser::Cash() < cost) {
        // Callbacks outlive an opening, so one left by an earlier opener is cleared or it would
        // run when this shop closes.
        if (auto* shop = PopupManager::ShowPopup<PopupCashShop>())
            shop->event_close = nullptr;
        return;
    }
    MVUser::Cash(MVUser::Cash() - cost);
    DailyCardShop::Deliver(_data, idx);
    SetDailyShop();
    RefreshList();
}

void PopupBreadLevelup::OnBuyItemWithAds() {
    if (_data.IsBought(DailyCardShop::VIDEO_SLOT) || !App::AdManager::IsEnabled())
        return;
    App::SoundManager::PlayFX_BTN();
    App::AppCommon* app = App::AppCommon::instance();
    if (app == nullptr)
        return;
    // A video that ends without a reward changes nothing, and the slot can be tried again.
    app->ShowRewardBasedVideo([this](bool rewarded) {
        if (rewarded)
            OnVideoRewarded();
    });
}

void PopupBreadLevelup::OnVideoRewarded() {
    // The cash shop's video offer waits its hour from this video too.
    MVUser::LastShopAdsTime(platform::Clock::Now());
    DailyCardShop::Deliver(_data, DailyCardShop::VIDEO_SLOT);
    SetDailyShop();
    RefreshList();
}

}  // namespace MetaGame
