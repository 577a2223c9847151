#pragma once

#include <functional>

namespace Rankings {

// The weekly leaderboard service. Only the start-up's entry point exists so far.
class RankingManager {
public:
    using CALLBACK_BOOLEAN = std::function<void(bool result)>;

    // The leaderboard is being fetched.
    static inline bool isLoading = false;

    // Reads the current week's top 300 and reports whether it could.
    static void GetLeaderBoard(CALLBACK_BOOLEAN callback);
    // Binds the ranking's entry points for the screens below it; the root does it at
    // start-up.
    static void BindEntryPoints();
};

}  // namespace Rankings
