#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "player/ext/record_field.h"

namespace platform {
class DatabaseSnapshot;
}  // namespace platform

namespace Rankings {

// The weekly leaderboard: the current week's top 300 from the cloud database, read at most
// once a day (later starts that day use the device's copy), the player's rank in it, and the
// player's weekly best written to the player's node. Main thread only; the database's answers
// are handed over to it before they touch the list, the record or a file.
class RankingManager {
public:
    using CALLBACK_BOOLEAN = std::function<void(bool result)>;

    // One leaderboard entry; also the record of a past week in the hall of fame.
    struct RankingUser {
        std::string id;
        std::int32_t rank = 0;
        std::string displayName;
        std::int32_t score = 0;
        VELK_RECORD(RankingUser, id, rank, displayName, score)
    };

    static constexpr int RANKING_CNT = 300;
    static constexpr const char* KEY_LAST_SYNC = "__LAST_SYNC";
    static constexpr const char* CACHE_PREFIX = "/rankingList_";

    // True from the start of the process until the first GetLeaderBoard has ended.
    static inline bool isLoading = true;
    // The current week's leaderboard, highest score first after every refresh.
    static inline std::vector<RankingUser> rankingDataList;

    // "MM-dd-yyyy" of the Sunday that starts the week of `weekStart`.
    static std::string WeekKey(platform::LocalTime weekStart);
    // "ranking/" and the key of the week the clock is in now.
    static std::string GetPath();
    // The device copy of the current week's list.
    static std::string CachePath();

    // Today's device copy when there is one, else the database's top 300; the callback hears
    // whether a list was loaded.
    static void GetLeaderBoard(CALLBACK_BOOLEAN callback);
    // A round's score: written to the player's node when it is the weekly best and could
    // rank. The callback hears the write's result on the main thread, or true at once for a
    // score too low for a full board.
    static void SetScore(CALLBACK_BOOLEAN callback, const std::string& displayName, int score);
    // Folds the player's best into the list, sorts, trims and ranks it, and sets
    // MVUser::LastRanking.
    static void RefreshRanking();
    // Highest score first; stable, so equal scores keep the order they came in.
    static void SortByScore(std::vector<RankingUser>& list);
    // Today's device copy of the current week as the list; false when there is none.
    static bool LoadFromLocal();
    static void SaveToLocal();

    // Binds the ranking's entry points for the screens below it; the root does it at
    // start-up.
    static void BindEntryPoints();
    // The state dump's "ranking" key: isLoading, the week, the list and MVUser.LastRanking.
    static nlohmann::json Dump();
    // Back to a fresh process: loading, with an empty list, and the entry points unbound.
    static void ResetStatics();

    // The entries of a database answer, keyed by the children's keys; a child that is not an
    // entry is left out (logged).
    static std::vector<RankingUser> FromSnapshot(const platform::DatabaseSnapshot& node);

private:
    static void OnLeaderBoardRead(const CALLBACK_BOOLEAN& callback, bool completed,
                                  const std::optional<platform::DatabaseSnapshot>& node);
};

}  // namespace Rankings
