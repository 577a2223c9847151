#pragma once

#include <functional>

namespace Rankings {

// The weekly leaderboard service. Only the start-up's entry point exists so far.
class RankingManager {
public:
    using CALLBACK_BOOLEAN = std::function<void(bool result)>;

    // Reads the current week's top 300 and reports whether it could.
    static void GetLeaderBoard(CALLBACK_BOOLEAN callback);
};

}  // namespace Rankings
