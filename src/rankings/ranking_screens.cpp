/*
 * Binds the entry points through which other screens open the ranking's popups and read the typed
 * name, so that those screens need no popup class of this folder.
 */
#include "rankings/ranking_screens.h"

#include "metagame/popup_manager.h"
#include "metagame/ranking_entry.h"
#include "platform/ui/input_field.h"
#include "rankings/popup_hall_of_fame.h"
#include "rankings/popup_leader_board.h"
#include "rankings/popup_ranking_name.h"

namespace Rankings {

void RankingScreens::BindEntryPoints() {
    RankingEntry::ShowLeaderBoard.Bind(ShowLeaderBoard);
    RankingEntry::ShowHallOfFame.Bind(ShowHallOfFame);
    RankingEntry::ShowRankingName.Bind(ShowRankingName);
    RankingEntry::RankingNameText.Bind(RankingNameText);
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

// The caller gets the popup as its base class; the handlers are left alone here, unlike in the two
// methods above.
MetaGame::PopupAlert* RankingScreens::ShowRankingName() {
    return MetaGame::PopupManager::ShowPopup<PopupRankingName>();
}

// An empty result can mean a missing popup, a missing field or an empty field.
std::string RankingScreens::RankingNameText() {
    auto* popup = MetaGame::PopupManager::GetPopup<PopupRankingName>();
    if (popup == nullptr || popup->m_NameInput == nullptr)
        return {};
    return popup->m_NameInput->text();
}

}  // namespace Rankings
