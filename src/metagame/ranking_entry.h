#pragma once

#include "platform/core/entry_point.h"

// The weekly ranking's static entry points for the lobby and the result screens, which sit
// below the ranking service and its screens. The ranking binds them at start-up; unbound,
// the ranking counts as idle.
namespace Rankings::RankingEntry {

// RankingManager::isLoading: the leaderboard is being fetched.
inline platform::EntryPoint<bool()> IsLoading;

}  // namespace Rankings::RankingEntry
