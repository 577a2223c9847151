#include "rankings/ranking_manager.h"

#include "metagame/ranking_entry.h"

namespace Rankings {

// FIXME: the weekly ranking service fills this; without a cloud backend there is no list
// to read, and the caller is told so.
void RankingManager::GetLeaderBoard(CALLBACK_BOOLEAN callback) {
    if (callback)
        callback(false);
}

void RankingManager::BindEntryPoints() {
    RankingEntry::IsLoading.Bind([] { return isLoading; });
}

}  // namespace Rankings
