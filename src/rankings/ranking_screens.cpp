#include "rankings/ranking_screens.h"

#include "metagame/popup_manager.h"
#include "metagame/ranking_entry.h"
#include "rankings/popup_hall_of_fame.h"
#include "rankings/popup_leader_board.h"

namespace Rankings {

void RankingScreens::BindEntryPoints() {
    RankingEntry::ShowLeaderBoard.Bind(ShowLeaderBoard);
    RankingEntry::ShowHallOfFame.Bind(ShowHallOfFame);
}

void RankingScreens::ShowLeaderBoard() {
    if (auto* popup = MetaGame::PopupManager::ShowPopup<PopupLeaderBoard>())
        popup->event_close = nullptr;
}

void RankingScreens::ShowHallOfFame() {
    if (auto* popup = MetaGame::PopupManager::ShowPopup<PopupHallOfFame>()) {
        popup->event_ok = nullptr;
        popup->event_close = nullptr;
    }
}

}  // namespace Rankings
