#pragma once

#include <cstdint>

#include "player/ext/enum_names.h"

namespace App {

// The game's analytics events and its achievement vocabulary, as the root class `Morvale`
// exposes them. They live here, below the screens, so the lobby and the shops can log them;
// Morvale inherits them. The names and parameters are a wire format.
class GameAnalytics {
public:
    VELK_NAMED_ENUM(Analytics_Acquire, (none, 0), (clear, 1), (ads, 2), (share, 3), (ads_shop, 4),
                    (mission, 5), (daily_bonus, 6), (daily_bonus_extra, 7), (msg, 8));
    VELK_NAMED_ENUM(Analytics_UI_PATH, (ranking, 0), (achievement, 1), (collection, 2),
                    (setting, 3), (gamecenter, 4), (daily_bonus, 5), (daily_bonus_extra, 6),
                    (gift_bonus_extra, 7), (main_click_fame, 9), (main_click_ranking, 10),
                    (main_click_char, 11), (main_click_gift, 12), (gift_click_ads, 13),
                    (ranking_click_fame, 14), (result_click_ranking, 15));
    VELK_NAMED_ENUM(Analytics_UIFunnel, (none, 0), (popup, 1), (purchase, 2), (complete, 3),
                    (review, 4), (main, 5), (stageclear, 6), (daily_bonus, 7), (message, 8),
                    (attend_bonus, 9));
    VELK_NAMED_ENUM(AchievementID, (Cake_Collection_1, 0), (Cake_Collection_2, 1),
                    (Cake_Collection_3, 2), (Cake_Collection_4, 3), (Cake_Collection_5, 4),
                    (Cake_Collection_6, 5), (Cake_Collection_7, 6), (Cake_Collection_8, 7),
                    (Cake_Collection_9, 8), (Cake_Collection_10, 9), (Nice_Combo, 10),
                    (Great_Combo, 11), (Fantastic_Combo, 12), (Awesome_Combo, 13),
                    (Fabulous_Combo, 14), (Ultimate_Combo, 15), (Folk_Mania, 16), (Honey_Mania, 17),
                    (Extend_Mania, 18), (Challenger, 19), (Login, 20));

    // "Tested" events are dropped while the cloud backend is unavailable.
    static void Analytics_CoinGetAcquire(Analytics_Acquire path, int amount);
    static void Analytics_OnStageClear(int stage, int combo);
    static void Analytics_ChracterUnlock(int character);
    static void Analytics_UiClick(Analytics_UI_PATH path);
    static void Analytics_DailyBonus();
    static void Analytics_RewardExtra(Analytics_UIFunnel path);
    static void Analytics_Continue(int stage);
    static void Analytics_Upgrade(int charIdx);
    static void Analytics_PointBox(int boxIdx);

    // The platform's achievements are signed-out stand-ins here: they post nothing.
    static void Social_IncreasAchievements(AchievementID achId, int cnt);
    static void Social_DoAchievements(AchievementID achId);

    // The "combo" of "stage_result": rounded up to the next multiple of ten; 0 gives 10.
    static std::int64_t RoundedCombo(int combo);
};

}  // namespace App
