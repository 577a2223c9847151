/*
 * Runs the coin shop's video offer: a rewarded video pays coins, then the offer gives way to a
 * countdown until the next one. ShowOffer picks between the button and the countdown from the
 * stored time of the last video, so the wait carries over when the popup is closed and reopened.
 * It runs at each opening and again after a payout, which has to store the new time first.
 * Disabling the popup saves the user data.
 */
#include "metagame/popup_cash_shop.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/ad_manager.h"
#include "app/app_common.h"
#include "app/game_analytics.h"
#include "app/sound_manager.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_reward_alert.h"
#include "platform/core/game_object.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"
#include "static_data/game_systems.h"
#include "static_data/reward_type.h"

namespace MetaGame {
namespace {

using platform::null_safe::SetText;

using VelkUtil::ExtensionMethod;

constexpr const char* COUNTDOWN_ROUTINE = "Co_OfferCountdown";

}  // namespace

// The offer's text and the payout both take the amount from here, so the player gets what the
// button promised.
int PopupCashShop::VideoCoins() {
    return ExtensionMethod::IntValue(
        Server::Static::GameSystems::Get(Server::Static::GameSystems::ID::SHOP_AD_GET_COIN_0));
}

std::string PopupCashShop::CountdownText(std::chrono::seconds left) {
    // Time already past counts as zero, so the text never turns negative. Minutes are not split
    // into hours: 125 seconds give 02:05 and 3600 give 60:00.
    const auto seconds = std::max<std::chrono::seconds::rep>(left.count(), 0);
    return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

void PopupCashShop::OnEnable() {
    if (!App::AdManager::IsLoadedRewardBasedVideo()) {
        if (App::AppCommon* app = App::AppCommon::instance())
            app->RequestRewardAd();
    }
    SetText(m_Title, ExtensionMethod::Locale(KEY_TITLE));
    SetText(m_Contents, ExtensionMethod::Locale(KEY_HEADING));
    SetText(m_Label_Ads, ExtensionMethod::Locale(KEY_VIDEO));
    SetText(m_Rewards[VIDEO_OFFER],
            ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_OFFER),
                                  {VelkUtil::NumberFormat::Grouped(VideoCoins())}));
    ShowOffer();
}

void PopupCashShop::OnDisable() {
    MVUser::Save();
}

void PopupCashShop::ShowOffer() {
    // With the ads off no video can pay: the offer and its countdown stay hidden.
    if (!App::AdManager::IsEnabled()) {
        // A countdown left running would switch the video button back on when it ends.
        StopRoutine(COUNTDOWN_ROUTINE);
        if (m_AdsBtn != nullptr)
            m_AdsBtn->SetActive(false);
        if (m_AdWait != nullptr)
            m_AdWait->SetActive(false);
        return;
    }
    const platform::LocalTime last = MVUser::LastShopAdsTime();
    // With a wait of one hour, a video at 10:00 keeps the offer closed at 10:59 and opens it from
    // 11:00 on.
    const bool waiting = platform::Clock::Now() - last < OFFER_INTERVAL;
    if (m_AdsBtn != nullptr)
        m_AdsBtn->SetActive(!waiting);
    if (m_AdWait != nullptr)
        m_AdWait->SetActive(waiting);
    if (!waiting)
        return;
    // ShowOffer can run again while a countdown is going; stopping the old one leaves a single
    // routine writing the timer.
    StopRoutine(COUNTDOWN_ROUTINE);
    StartRoutine(Co_OfferCountdown(last + OFFER_INTERVAL), COUNTDOWN_ROUTINE);
}

platform::Routine PopupCashShop::Co_OfferCountdown(platform::LocalTime end) {
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::seconds>(end - platform::Clock::Now());
        SetText(m_AdTimer, CountdownText(left));
        // The wait comes before the check, so 00:00 stays on show for one step before the button
        // returns.
        co_await platform::WaitForSeconds(COUNTDOWN_STEP);
        if (left.count() <= 0)
            break;
    }
    if (m_AdsBtn != nullptr)
        m_AdsBtn->SetActive(true);
    if (m_AdWait != nullptr)
        m_AdWait->SetActive(false);
}

void PopupCashShop::OnAds() {
    App::SoundManager::PlayFX_BTN();
    App::AppCommon* app = App::AppCommon::instance();
    if (app == nullptr)
        return;
    app->ShowRewardBasedVideo([this](bool rewarded) {
        if (rewarded)
            OnVideoRewarded();
    });
}

void PopupCashShop::OnVideoRewarded() {
    // Stored before ShowOffer runs below, which reads it to decide that the wait has begun.
    MVUser::LastShopAdsTime(platform::Clock::Now());
    const int amount = VideoCoins();
    App::GameAnalytics::Analytics_CoinGetAcquire(App::GameAnalytics::Analytics_Acquire::ads_shop,
                                                 amount);
    // The reward popup is shared with other openers and keeps its callbacks, so all three are
    // cleared to stop an earlier opener's action from running here.
    if (auto* reward = PopupManager::ShowPopup<PopupRewardAlert>()) {
        reward->SetReward(RewardType::Coin, amount, false);
        reward->event_ok = nullptr;
        reward->event_close = nullptr;
        reward->event_extra_reward = nullptr;
    }
    // Paid outside the popup's branch, so the coins arrive even when the reward popup could not be
    // shown.
    MVUser::Cash(MVUser::Cash() + amount);
    App::AppCommon::Analytics_EarnVirtualCurrency(CURRENCY_NAME, amount);
    // The hour starts now, not at the next opening, so one video pays once.
    ShowOffer();
}

}  // namespace MetaGame
