#pragma once

#include <functional>
#include <string>

namespace Rankings {

// The weekly leaderboard service. Only the entry points the start-up and the result screen
// call exist so far.
class RankingManager {
public:
    using CALLBACK_BOOLEAN = std::function<void(bool result)>;

    // The leaderboard is being fetched.
    static inline bool isLoading = false;

    // Reads the current week's top 300 and reports whether it could.
    static void GetLeaderBoard(CALLBACK_BOOLEAN callback);
    // Folds the player's best into the week's list, sorts and ranks it, and sets
    // MVUser::LastRanking.
    static void RefreshRanking();
    // Reports a round's score to the week's list; the callback hears whether it was written.
    static void SetScore(CALLBACK_BOOLEAN callback, const std::string& displayName, int score);
    // Binds the ranking's entry points for the screens below it; the root does it at
    // start-up.
    static void BindEntryPoints();
};

}  // namespace Rankings
