#pragma once

#include "metagame/popup.h"

namespace platform {
class RecyclingList;
}

namespace Rankings {

class CellRanking;

// The weekly leaderboard: the week's top 300 in a recycling list, the player's own line
// pinned under it, and the way on to the hall of fame.
class PopupLeaderBoard : public MetaGame::Popup {
public:
    METAGAME_POPUP(PopupLeaderBoard);

    static constexpr const char* KEY_TITLE = "UI_RANKING_TITLE";

    platform::RecyclingList* m_Scroll = nullptr;
    CellRanking* m_MyScore = nullptr;

    // The hall-of-fame button: this popup closes and the hall of fame opens.
    void OnRanking();

protected:
    void OnEnable() override;
};

}  // namespace Rankings
