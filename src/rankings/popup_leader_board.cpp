/*
 * Fills the leaderboard popup when it is enabled, from the list and the player's record that
 * RankingManager keeps up to date, and swaps it for the hall of fame on request.
 */
#include "rankings/popup_leader_board.h"

#include "app/game_analytics.h"
#include "metagame/popup_manager.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/recycling_list.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/mv_user.h"
#include "rankings/cell_ranking.h"
#include "rankings/popup_hall_of_fame.h"
#include "rankings/ranking_manager.h"

namespace Rankings {

void PopupLeaderBoard::OnEnable() {
    platform::null_safe::SetText(m_Title, VelkUtil::ExtensionMethod::Locale(KEY_TITLE));
    // Has to come first: it may trim the list whose size becomes the row count, and it sets the
    // rank that MVUser::LastRanking gives the player's line.
    RankingManager::RefreshRanking();
    if (m_Scroll != nullptr) {
        m_Scroll->SetRowCount(static_cast<int>(RankingManager::rankingDataList.size()));
        m_Scroll->RefreshVisible();
    }
    if (m_MyScore != nullptr)
        m_MyScore->SetInfo(MVUser::LastRanking(), MVUser::UserName(), MVUser::BestScore(), true);
}

void PopupLeaderBoard::OnRanking() {
    OnClose();
    App::GameAnalytics::Analytics_UiClick(
        App::GameAnalytics::Analytics_UI_PATH::ranking_click_fame);
    MetaGame::PopupManager::ShowPopup<PopupHallOfFame>();
}

}  // namespace Rankings
