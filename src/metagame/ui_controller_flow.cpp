// The lobby's play flow, its menu buttons and its ranking summary.
#include <chrono>
#include <string>

#include "app/app_common.h"
#include "app/game_analytics.h"
#include "app/mv_sound_manager.h"
#include "ingame/engine.h"
#include "ingame/play_data.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_bread_levelup.h"
#include "metagame/popup_collect_bread.h"
#include "metagame/popup_collection.h"
#include "metagame/popup_item_shop.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_option.h"
#include "metagame/popup_stage_clear.h"
#include "metagame/popup_tutorial.h"
#include "metagame/ranking_entry.h"
#include "metagame/top_hud.h"
#include "metagame/ui_controller.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"

namespace MetaGame {
namespace {

using platform::null_safe::SetText;

using App::GameAnalytics;
using UI_PATH = GameAnalytics::Analytics_UI_PATH;
using VelkUtil::ExtensionMethod;
namespace chrono = std::chrono;

constexpr const char* KEY_RANK_OUT = "UI_RANK_OUT";
constexpr const char* KEY_RANK = "UI_RANK_FORMAT";
// Filled with hours, minutes and seconds. The days text takes the day count in front of those
// three, so the two texts differ in their number of arguments.
constexpr const char* KEY_TIME_LEFT = "UI_WEEK_TIME_LEFT";
constexpr const char* KEY_TIME_LEFT_DAYS = "UI_WEEK_TIME_LEFT_DAYS";
constexpr const char* KEY_RANKING_LOADING = "UI_RANKING_LOADING";
constexpr const char* KEY_OK = "UI_OK";
constexpr const char* KEY_ENTER_NAME = "UI_ENTER_NAME";

// Pads a single digit with a zero: 7 gives "07" and 12 gives "12". Values must not be negative,
// since those are below 10 too and would get the zero before their minus sign.
std::string TwoDigits(std::int64_t value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace

void UIController::OnPlay() {
    RePlayIngame();
}

void UIController::RePlayIngame() {
    App::SoundManager::PlayFX_BTN();
    ShowIngame();
    auto* shop = PopupManager::ShowPopup<PopupItemShop>();
    if (shop == nullptr) {
        // Without the item shop the round starts as the shop's OK would start it.
        PlayRetryStage();
        return;
    }
    // The popup's outcome decides what follows: OK starts the round, while closing it leads back
    // to the title.
    shop->event_ok = PlayRetryStage;
    shop->event_close = ShowTitle;
}

void UIController::PlayRetryStage() {
    // RePlayIngame has already made this call on its own path; repeating it lets this function
    // start a round without going through there.
    ShowIngame();
    PlayIngame();
}

void UIController::PlayIngame() {
    // Static, so it works through the singleton; without a lobby controller no round is started.
    if (singleton == nullptr)
        return;
    if (App::AppCommon* root = App::AppCommon::instance())
        root->RequestRewardAd();
    App::SoundManager::PlayBGM(MVSoundManager::BGM_play);
    // The controller is looked up again when the round ends instead of being captured now, so a
    // round that outlives the lobby ends without calling into it.
    InGame::Engine::PlayGame([] {
        if (singleton != nullptr)
            singleton->OnPlayEnd();
    });
}

void UIController::OnPlayEnd() {
    RefreshBalloon();
    MVUser::PlayCount(MVUser::PlayCount() + 1);
    // InvokePlayBgm sets only the volume and the track, so a pitch changed during the round has to
    // be put back here or the title music would inherit it.
    App::SoundManager::SetBgmPitch(1.0f);
    App::SoundManager::StopBGM();
    // Only the title music waits for the delay; the stage clear popup below opens within this same
    // call.
    DelayCall([this] { InvokePlayBgm(); }, PLAY_BGM_DELAY);
    GameAnalytics::Analytics_OnStageClear(InGame::PlayData::currentLevel,
                                          InGame::PlayData::max_combo);
    ShowStageClearPopup();
}

void UIController::ShowStageClearPopup() {
    App::SoundManager::PlayFX(App::SoundManager::SFX_popup_open);
    PopupManager::ShowPopup<PopupStageClear>();
}

void UIController::InvokePlayBgm() {
    App::SoundManager::SetBgmVolume(LOBBY_BGM_VOLUME_AFTER_ROUND);
    App::SoundManager::PlayBGM(MVSoundManager::BGM_title);
}

void UIController::ShowBreadShare(InGame::EBread type) {
    if (auto* picture = PopupManager::ShowPopup<PopupCollectBread>())
        picture->SetImage(type);
    // Reported even when the popup could not be shown.
    GameAnalytics::Analytics_ChracterUnlock(static_cast<int>(type));
}

void UIController::OnLeaderBoard() {
    GameAnalytics::Analytics_UiClick(UI_PATH::main_click_ranking);
    ShowLeaderBoard();
}

// Ends in one of three ways: a message while the rankings are loading, the leaderboard when the
// player has a name, or the name prompt when there is none.
void UIController::ShowLeaderBoard() {
    // Checked before the name, so neither the board nor the prompt opens while loading is under
    // way.
    if (Rankings::RankingEntry::IsLoading()) {
        ShowMessage(ExtensionMethod::Locale(KEY_RANKING_LOADING), ExtensionMethod::Locale(KEY_OK),
                    nullptr);
        return;
    }
    App::SoundManager::PlayFX_BTN();
    if (!ExtensionMethod::IsNullOrEmpty(MVUser::UserName())) {
        Rankings::RankingEntry::ShowLeaderBoard();
        return;
    }
    PopupAlert* prompt = Rankings::RankingEntry::ShowRankingName();
    if (prompt == nullptr)
        return;
    // OK and close share one handler: a name typed before closing is still kept, and closing with
    // an empty field brings up the message asking for a name.
    prompt->event_ok = OnRankingName;
    prompt->event_close = OnRankingName;
}

// The leaderboard is not opened from here: the player presses the button again.
void UIController::OnRankingName() {
    const std::string name = Rankings::RankingEntry::RankingNameText();
    if (ExtensionMethod::IsNullOrEmpty(name))
        ShowMessage(ExtensionMethod::Locale(KEY_ENTER_NAME), ExtensionMethod::Locale(KEY_OK),
                    nullptr);
    else
        MVUser::UserName(name);
    // Runs after both branches, also when the name was empty and nothing was changed here.
    MVUser::Save();
}

void UIController::OnBreadLevelUP() {
    // One press reports two clicks. OnCollection reports the second one as well, so the collection
    // figure covers both buttons.
    GameAnalytics::Analytics_UiClick(UI_PATH::main_click_char);
    GameAnalytics::Analytics_UiClick(UI_PATH::collection);
    App::SoundManager::PlayFX_BTN();
    if (auto* bread = PopupManager::ShowPopup<PopupBreadLevelup>())
        bread->event_close = [this] { RefreshText(); };
}

void UIController::OnCollection() {
    GameAnalytics::Analytics_UiClick(UI_PATH::collection);
    App::SoundManager::PlayFX_BTN();
    PopupManager::ShowPopup<PopupCollection>();
}

void UIController::OnHelp() {
    App::SoundManager::PlayFX_BTN();
    PopupManager::ShowPopup<PopupTutorial>();
}

void UIController::OnAchivement() {
    GameAnalytics::Analytics_UiClick(UI_PATH::achievement);
    App::SoundManager::PlayFX_BTN();
    if (App::AppCommon* root = App::AppCommon::instance())
        root->Social_ShowAchivementsUI();
}

void UIController::OnRanking() {
    GameAnalytics::Analytics_UiClick(UI_PATH::main_click_fame);
    App::SoundManager::PlayFX_BTN();
    Rankings::RankingEntry::ShowHallOfFame();
}

void UIController::OnSetting() {
    GameAnalytics::Analytics_UiClick(UI_PATH::setting);
    App::SoundManager::PlayFX_BTN();
    PopupManager::ShowPopup<PopupOption>();
}

// Gives the midnight at which the next Sunday begins. Sunday encodes as 0 and Saturday as 6, so a
// Wednesday (3) adds 4 days and a Saturday adds 1. A Sunday adds 7, which keeps the result later
// than `now` on every weekday.
platform::LocalTime UIController::RankingWeekEnd(platform::LocalTime now) {
    // Drops the time of day, so that adding whole days lands exactly on midnight.
    const chrono::local_days today = chrono::floor<chrono::days>(now);
    const unsigned weekday = chrono::weekday{today}.c_encoding();
    return platform::LocalTime{today + chrono::days{7 - weekday}};
}

// The end is taken once; a lobby left open across Sunday midnight moves on to the new week
// rather than counting below zero.
platform::Routine UIController::Co_RankingSummary() {
    platform::LocalTime end = RankingWeekEnd(platform::Clock::Now());
    while (true) {
        // The comparison includes the end itself: at Sunday 00:00 sharp RankingWeekEnd already
        // answers with the following Sunday, and the countdown restarts at 7 days.
        if (platform::Clock::Now() >= end)
            end = RankingWeekEnd(platform::Clock::Now());
        // The rank is read anew on each pass, so a changed LastRanking shows at the next refresh.
        // The loop has no exit of its own and runs for as long as the routine is kept going.
        RefreshRanking(MVUser::LastRanking(), end);
        co_await platform::WaitForSeconds(RANKING_REFRESH_SECONDS);
    }
}

void UIController::RefreshRanking(int rank, platform::LocalTime endTime) {
    SetText(m_Ranking, RankingText(rank));
    // The clock is read again here, so the span can fall a few milliseconds below zero after the
    // caller's check. The casts in RankingTimeText truncate that to 00:00:00.
    SetText(m_RankingTime, RankingTimeText(chrono::duration_cast<chrono::milliseconds>(
                               endTime - platform::Clock::Now())));
    // Despite its name, this text shows the player's best score.
    SetText(m_TitleText, VelkUtil::NumberFormat::Grouped(MVUser::BestScore()));
}

std::string UIController::RankingText(int rank) {
    // Zero and negative ranks both count as unranked.
    if (rank <= 0)
        return ExtensionMethod::Locale(KEY_RANK_OUT);
    return ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_RANK), {std::to_string(rank)});
}

// The span's parts as a clock shows them, truncated toward zero like a time span's fields.
std::string UIController::RankingTimeText(chrono::milliseconds span) {
    // Each cast gives the whole span in that unit, and the remainder strips what the larger unit
    // already shows. For 93784000 ms that is 1 day, 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and
    // 93784 % 60 = 4 seconds, shown as "1", "02", "03", "04".
    const auto days = chrono::duration_cast<chrono::days>(span).count();
    const auto hours = chrono::duration_cast<chrono::hours>(span).count() % 24;
    const auto minutes = chrono::duration_cast<chrono::minutes>(span).count() % 60;
    const auto seconds = chrono::duration_cast<chrono::seconds>(span).count() % 60;
    // Within the last 24 hours the day count is left out, so 23:59:59 is the longest time this
    // shorter text shows.
    if (days <= 0)
        return ExtensionMethod::Fill(ExtensionMethod::Locale(KEY_TIME_LEFT),
                                     {TwoDigits(hours), TwoDigits(minutes), TwoDigits(seconds)});
    return ExtensionMethod::Fill(
        ExtensionMethod::Locale(KEY_TIME_LEFT_DAYS),
        {std::to_string(days), TwoDigits(hours), TwoDigits(minutes), TwoDigits(seconds)});
}

}  // namespace MetaGame
