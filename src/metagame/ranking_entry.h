#pragma once

#include <functional>
#include <string>

#include "platform/core/entry_point.h"

namespace MetaGame {
class PopupAlert;
}

// The weekly ranking's static entry points for the lobby and the result screens, which sit
// below the ranking service and its screens. The ranking binds them at start-up; unbound,
// the ranking counts as idle and its screens open nothing.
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

// Shows the weekly leaderboard.
inline platform::EntryPoint<void()> ShowLeaderBoard;
// Shows the hall of fame of past weeks.
inline platform::EntryPoint<void()> ShowHallOfFame;
// Shows the ranking-name prompt; the opener sets its OK and close callbacks.
inline platform::EntryPoint<MetaGame::PopupAlert*()> ShowRankingName;
// The text in the ranking-name prompt's field.
inline platform::EntryPoint<std::string()> RankingNameText;

}  // namespace Rankings::RankingEntry
