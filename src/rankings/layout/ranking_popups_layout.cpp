/*
 * Creates the four ranking popups under one layer; the returned pointers are dropped, so later
 * code has to find the popups through the layer.
 */
#include "rankings/layout/ranking_popups_layout.h"

#include "rankings/layout/popup_best_record_layout.h"
#include "rankings/layout/popup_hall_of_fame_layout.h"
#include "rankings/layout/popup_leader_board_layout.h"
#include "rankings/layout/popup_ranking_name_layout.h"

namespace Rankings {

void RankingPopupsLayout::Build(platform::GameObject& layer) {
    PopupLeaderBoardLayout::Build(&layer);
    PopupHallOfFameLayout::Build(&layer);
    PopupBestRecordLayout::Build(&layer);
    PopupRankingNameLayout::Build(&layer);
}

}  // namespace Rankings
