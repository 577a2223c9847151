#include "rankings/ranking_manager.h"

#include "metagame/ranking_entry.h"

namespace Rankings {

// FIXME: the weekly ranking service fills this; without a cloud backend there is no list
// to read, and the caller is told so.
void RankingManager::GetLeaderBoard(CALLBACK_BOOLEAN callback) {
    if (callback)
        callback(false);
}

// FIXME: the weekly ranking service ranks the week's list; while the list stays empty there
// is nothing to rank, and the stored rank is left as it is.
void RankingManager::RefreshRanking() {}

// FIXME: the weekly ranking service writes the week's best to the cloud; an empty list takes
// no score, so nothing is written and the caller hears that all went well, as the service
// answers for an empty list.
void RankingManager::SetScore(CALLBACK_BOOLEAN callback, const std::string& /*displayName*/,
                              int /*score*/) {
    if (callback)
        callback(true);
}

void RankingManager::BindEntryPoints() {
    RankingEntry::IsLoading.Bind([] { return isLoading; });
    RankingEntry::RefreshRanking.Bind(RefreshRanking);
    RankingEntry::SetScore.Bind(SetScore);
}

}  // namespace Rankings
