#pragma once

#include <cstdint>

namespace InGame {

// The current round's statistics, read by the result screens, the coin HUD and the pause popup.
struct PlayData {
    static inline bool IsPlaying = false;
    static inline bool IsPause = false;
    static inline std::int32_t currentLevel = 0;
    static inline std::int32_t score = 0;
    static inline std::int32_t max_combo = 0;
    static inline std::int32_t combo = 0;
    static inline float playtime = 0.0f;
    static inline std::int32_t getCash = 0;
    static inline std::int32_t collectCount_1 = 0;
    static inline std::int32_t collectCount_2 = 0;
    static inline std::int32_t collectCount_3 = 0;
    static inline std::int32_t collectCount_4 = 0;
    static inline std::int32_t collectCount_5 = 0;
    static inline std::int32_t collectCount_6 = 0;
    static inline std::int32_t collectCount_7 = 0;
    static inline std::int32_t collectCount_8 = 0;
    static inline std::int32_t itemCount_1 = 0;
    static inline std::int32_t itemCount_2 = 0;
    static inline std::int32_t itemCount_3 = 0;

    // Clears the round's statistics; the flags, the level and the coins are left to their owners.
    static void Reset();
    // The collection counter of bread type 1…8; null for any other value.
    static std::int32_t* CollectCount(int breadType);
};

}  // namespace InGame
