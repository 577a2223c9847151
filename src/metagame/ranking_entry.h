#pragma once

#include <functional>
#include <string>

#include "platform/core/entry_point.h"

// The weekly ranking's static entry points for the lobby and the result screens, which sit
// below the ranking service and its screens. The ranking binds them at start-up; unbound,
// the ranking counts as idle.
namespace Rankings::RankingEntry {

using CALLBACK_BOOLEAN = std::function<void(bool result)>;

// RankingManager::isLoading: the leaderboard is being fetched.
inline platform::EntryPoint<bool()> IsLoading;
// RankingManager::RefreshRanking: the player's best folded into the week's list, which is
// sorted and ranked again; MVUser::LastRanking follows.
inline platform::EntryPoint<void()> RefreshRanking;
// RankingManager::SetScore(callback, displayName, score): a round's score for the week's
// list; the callback hears whether it was written.
inline platform::EntryPoint<void(CALLBACK_BOOLEAN, const std::string&, int)> SetScore;

}  // namespace Rankings::RankingEntry
