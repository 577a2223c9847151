#pragma once

#include <string>

namespace MetaGame {
class PopupAlert;
}

namespace Rankings {

// Opens the ranking's popups for the lobby and the result screen, which reach them through
// their entry points.
class RankingScreens {
public:
    static void BindEntryPoints();

    static void ShowLeaderBoard();
    static void ShowHallOfFame();
    static MetaGame::PopupAlert* ShowRankingName();
    static std::string RankingNameText();
};

}  // namespace Rankings
