/*
 * Turns game moments into named events with JSON parameters for platform::Analytics. Enum
 * arguments become the tail of the event name through Named. Events leave through Send, or through
 * SendTested, which asks AppCommon about the cloud first; no state is kept between calls.
 */
#include "app/game_analytics.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "app/app_common.h"
#include "platform/services/analytics.h"

namespace App {
namespace {

// Indexed by the charIdx of Analytics_Upgrade, so the order of the entries decides what is
// reported.
constexpr std::array<const char*, 8> CHARACTER_NAMES = {
    "ch_blueberry", "ch_coronette",  "ch_strawberry", "ch_chocolate",
    "ch_melon",     "ch_strawberry", "ch_hamburger",  "ch_freshcream",
};

// Renaming an enumerator renames its event: ads_shop after "coin_get_acquire_" is sent as
// "coin_get_acquire_ads_shop".
template <typename E>
std::string Named(const char* prefix, E value) {
    return prefix + VelkUtil::EnumNames::NameOrNumber(value);
}

void Send(const std::string& name,
          nlohmann::ordered_json params = nlohmann::ordered_json::object()) {
    platform::Analytics::LogEvent(name, std::move(params));
}

void SendTested(const std::string& name) {
    if (AppCommon::IsCloudAvailable())
        Send(name);
}

}  // namespace

void GameAnalytics::Analytics_CoinGetAcquire(Analytics_Acquire path, int /*amount*/) {
    SendTested(Named("coin_get_acquire_", path));
}

void GameAnalytics::Analytics_OnStageClear(int stage, int combo) {
    Send("stage_result", {{"stage", stage}, {"combo", RoundedCombo(combo)}});
}

void GameAnalytics::Analytics_ChracterUnlock(int character) {
    Send("stage_result", {{"character", character}});
}

void GameAnalytics::Analytics_UiClick(Analytics_UI_PATH path) {
    Send(Named("ui_", path));
}

void GameAnalytics::Analytics_DailyBonus() {
    SendTested("daily_bonus");
}

void GameAnalytics::Analytics_RewardExtra(Analytics_UIFunnel path) {
    SendTested(Named("ex_reward_", path));
}

void GameAnalytics::Analytics_Continue(int stage) {
    Send("continue", {{"stage", stage}});
}

void GameAnalytics::Analytics_Upgrade(int charIdx) {
    // An index outside 0 to 7 is sent as its number, 8 as "8", instead of reading past the table.
    const bool known = charIdx >= 0 && charIdx < static_cast<int>(CHARACTER_NAMES.size());
    Send("char_upgrade", {{"char", known ? CHARACTER_NAMES[static_cast<size_t>(charIdx)]
                                         : std::to_string(charIdx)}});
}

void GameAnalytics::Analytics_PointBox(int boxIdx) {
    // Widened before the 1 is added, so the largest int cannot overflow; index 0 is sent as
    // "box_1".
    Send("point_box_open",
         {{"box", "box_" + std::to_string(static_cast<std::int64_t>(boxIdx) + 1)}});
}

void GameAnalytics::Social_IncreasAchievements(AchievementID /*achId*/, int /*cnt*/) {}
void GameAnalytics::Social_DoAchievements(AchievementID /*achId*/) {}

// combo + 9 - r with r the truncated remainder of (combo - 1) / 10.
std::int64_t GameAnalytics::RoundedCombo(int combo) {
    const std::int64_t c = combo;
    // 23 gives 23 + 9 - 2 = 30, and 30 stays 30 + 9 - 9 = 30. For 0 the remainder is -1, hence 10.
    return c + 9 - (c - 1) % 10;
}

}  // namespace App
