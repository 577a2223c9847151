#pragma once

#include <string>

namespace platform {
class GameObject;
}

namespace Rankings {

class CellRanking;

// One leaderboard line (the `ranking_cell` plate with its rank well, name and score, and the
// own line's highlight over it), for the list's rows and the pinned line.
class CellRankingLayout {
public:
    static constexpr float ROW_WIDTH = 400.0f;
    static constexpr float ROW_HEIGHT = 64.0f;
    // The centres of the rank and score columns, which the leaderboard's captions share.
    static constexpr float RANK_X = -168.0f;
    static constexpr float SCORE_X = 126.0f;

    static CellRanking* Build(platform::GameObject& parent, std::string name);
};

}  // namespace Rankings
