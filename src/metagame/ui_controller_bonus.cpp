// The lobby's daily bonus: the button's two looks, the countdown to midnight, the claim and
// the extra bonus for a video.
#include <fmt/format.h>

#include <chrono>

#include "app/ad_manager.h"
#include "app/app_common.h"
#include "app/game_analytics.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_reward_alert.h"
#include "metagame/top_hud.h"
#include "metagame/ui_controller.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/enum_names.h"
#include "player/ext/extension_method.h"
#include "player/mv_user.h"
#include "static_data/daily_bonus.h"

namespace MetaGame {
namespace {

using platform::null_safe::SetActive;

using App::GameAnalytics;
using VelkUtil::ExtensionMethod;
namespace chrono = std::chrono;

constexpr const char* KEY_NOTICE = "DAILYBONUS_NOTICE";
constexpr const char* KEY_OK = "DAILYBONUS_OK";
constexpr const char* KEY_DONE = "DAILYBONUS_DONE";
constexpr const char* KEY_SECONDS = "UI_SECONDS";

// Dropping the time of day makes two moments on one local date equal, while 23:59 and 00:01 two
// minutes later differ.
chrono::local_days Today() {
    return chrono::floor<chrono::days>(platform::Clock::Now());
}

// These are the types GrantDailyReward has a case for. Keep the two in step: a type accepted here
// without a case there would be shown to the player and not granted.
bool IsPaidType(::RewardType type) {
    return type == ::RewardType::Coin || type == ::RewardType::Item_1 ||
           type == ::RewardType::Item_2 || type == ::RewardType::Item_3;
}

}  // namespace

// The calendar date, where the day of the month alone found a claim on the 5th still good
// on the 5th of every later month.
bool UIController::IsDailyBonusAvailable() {
    return chrono::floor<chrono::days>(MVUser::LastDailyBonusTime()) != Today();
}

// 3661 gives 01:01:01, 3600 still takes the minutes form and reads 60:00, 61 gives 01:01, and 60
// gives the localized seconds text. The empty result is the countdown's signal to stop.
std::string UIController::BonusCountdownText(std::int64_t s) {
    if (s > 3600)
        return fmt::format("{:02}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
    if (s > 60)
        return fmt::format("{:02}:{:02}", s / 60, s % 60);
    if (s >= 1)
        return ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_SECONDS), {std::to_string(s)});
    return {};
}

void UIController::SetDailyBonusActive() {
    SetActive(m_DailyBonusActive, true);
    SetActive(m_DailyBonusCounting, false);
    if (m_DailyBonusLabel != nullptr)
        m_DailyBonusLabel->SetText(ExtensionMethod::Locale(KEY_DONE));
}

// Each start is a routine of its own; one already running keeps writing the same label.
void UIController::StartBonusCountdown() {
    if (gameObject().activeInHierarchy())
        StartRoutine(Co_BonusCountdown());
}

platform::Routine UIController::Co_BonusCountdown() {
    SetActive(m_DailyBonusCounting, true);
    SetActive(m_DailyBonusActive, false);
    // Fixed once at the start, so the routine ends when that day comes instead of moving on to the
    // next midnight.
    const chrono::local_days next = Today() + chrono::days{1};
    while (true) {
        if (next == Today()) {
            SetDailyBonusActive();
            co_return;
        }
        const auto left =
            chrono::floor<chrono::seconds>(platform::LocalTime{next} - platform::Clock::Now());
        const std::string label = BonusCountdownText(left.count());
        // Also ends the countdown when the clock has jumped past the whole next day: the date test
        // above then misses, but the time left is negative and the label empty.
        if (label.empty()) {
            SetDailyBonusActive();
            co_return;
        }
        if (m_DailyBonusLabel != nullptr)
            m_DailyBonusLabel->SetText(label);
        // Real time keeps the label in step with the clock even when game time is slowed or
        // stopped.
        co_await platform::WaitForSecondsRealtime(1.0f);
    }
}

void UIController::OnClickDailyBonus() {
    // The date decides here, not the look of the button, which may be out of date.
    if (!IsDailyBonusAvailable())
        return;
    App::AppCommon* root = App::AppCommon::instance();
    if (root != nullptr) {
        root->HideAdBanner();
        // Requested now so that a video may be ready by the time the player asks for the extra
        // bonus.
        if (!App::AdManager::IsLoadedRewardBasedVideo())
            root->RequestRewardAd();
    }
    GameAnalytics::Analytics_DailyBonus();
    GameAnalytics::Analytics_UiClick(GameAnalytics::Analytics_UI_PATH::daily_bonus);
    GameAnalytics::Analytics_UiClick(GameAnalytics::Analytics_UI_PATH::main_click_gift);
    TopHud::Show(0.0f);
    MVUser::DailyBonusCount(1);
    const auto reward = Server::Static::DailyBonus::GetTodayReward();
    // A missing row becomes NONE with a count of 0, which the test below turns into a notice
    // instead of a grant.
    const ::RewardType type = reward != nullptr ? reward->rewardType() : ::RewardType::NONE;
    const int cnt = reward != nullptr ? reward->cnt : 0;
    if (!IsPaidType(type) || cnt == 0) {
        ShowDailyBonusNotice(ExtensionMethod::Locale(KEY_NOTICE) +
                             fmt::format(" - {}", VelkUtil::EnumNames::NameOrNumber(type)));
        return;
    }
    auto* popup = PopupManager::ShowPopup<PopupRewardAlert>();
    if (popup != nullptr)
        popup->SetReward(type, cnt, MVUser::DailyBonusCount() > 0);
    // Granted here and not when the popup closes, so the player gets the reward even if there is
    // no popup.
    GrantDailyReward(type, cnt, false);
    if (popup != nullptr) {
        popup->event_close = [this] { ShowDailyBonusNotice(ExtensionMethod::Locale(KEY_NOTICE)); };
        // The type and count are captured, so the extra bonus is based on the reward shown here
        // even if the date changes in the meantime.
        popup->event_extra_reward = [this, type, cnt] { OnExtraDailyBonus(type, cnt); };
    }
    MVUser::DailyBonusCount(MVUser::DailyBonusCount() + 1);
    // Switches the button to its counting look at once, without waiting for the next Refresh.
    StartBonusCountdown();
}

void UIController::OnExtraDailyBonus(::RewardType type, int cnt) {
    GameAnalytics::Analytics_UiClick(GameAnalytics::Analytics_UI_PATH::daily_bonus_extra);
    App::AppCommon* root = App::AppCommon::instance();
    if (root == nullptr)
        return;
    // The callback pays only when the video reports a reward. The double amount comes on top of
    // the first grant: a bonus of 50 coins brings 100 more, 150 in all.
    root->ShowRewardBasedVideo([this, type, cnt](bool rewarded) {
        if (!rewarded)
            return;
        MVUser::RewardAdsCount(MVUser::RewardAdsCount() + 1);
        // A missing popup skips only the display; the grant below still happens.
        if (auto* popup = PopupManager::ShowPopup<PopupRewardAlert>())
            popup->SetReward(type, 2 * cnt, false);
        GameAnalytics::Analytics_RewardExtra(GameAnalytics::Analytics_UIFunnel::daily_bonus);
        GrantDailyReward(type, 2 * cnt, true);
    });
}

// Adds `cnt` to the matching balance by reading it and writing back the sum. `extra` only chooses
// the source reported for coins and makes no difference for items.
void UIController::GrantDailyReward(::RewardType type, int cnt, bool extra) {
    using Acquire = GameAnalytics::Analytics_Acquire;
    switch (type) {
        case ::RewardType::Coin:
            MVUser::Cash(MVUser::Cash() + cnt);
            GameAnalytics::Analytics_CoinGetAcquire(
                extra ? Acquire::daily_bonus_extra : Acquire::daily_bonus, cnt);
            break;
        case ::RewardType::Item_1:
            MVUser::Item1(MVUser::Item1() + cnt);
            break;
        case ::RewardType::Item_2:
            MVUser::Item2(MVUser::Item2() + cnt);
            break;
        case ::RewardType::Item_3:
            MVUser::Item3(MVUser::Item3() + cnt);
            break;
        // Both callers pass a type that IsPaidType has accepted, so they do not end up here.
        default:
            break;
    }
}

void UIController::ShowDailyBonusNotice(const std::string& contents) {
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    if (alert == nullptr)
        return;
    if (alert->m_Title != nullptr)
        alert->m_Title->SetText(ExtensionMethod::LocaleUpper("UI_DAILY_BONUS"));
    if (alert->m_Contents != nullptr)
        alert->m_Contents->SetText(contents);
    if (alert->m_Label_BtnOK != nullptr)
        alert->m_Label_BtnOK->SetText(ExtensionMethod::Locale(KEY_OK));
    alert->event_ok = [alert] { alert->OnClose(); };
    // Emptied so that closing this notice does not run a handler left by an earlier opener of the
    // alert.
    alert->event_close = nullptr;
}

}  // namespace MetaGame
