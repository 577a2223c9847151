/*
 * Keeps the current week's board in rankingDataList, loaded from a device copy or from the
 * database, and sends the player's score up. Both ways of loading go through RefreshRanking, which
 * sorts, trims and numbers the list; SetScore relies on that order when it takes the last entry
 * for the lowest. A database answer passes from its own callback to OnLeaderBoardRead on the main
 * thread, where the device copy is also written. BindEntryPoints connects the screens to this
 * state, and ResetStatics undoes that.
 */
#include "rankings/ranking_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "app/app_common.h"
#include "metagame/ranking_entry.h"
#include "platform/core/atomic_file.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/prefs.h"
#include "platform/core/reset_registry.h"
#include "platform/services/cloud/cloud_client.h"
#include "platform/services/database_snapshot.h"
#include "player/ext/extension_method.h"
#include "player/ext/json_converter.h"
#include "player/ext/json_record.h"
#include "player/mv_user.h"

namespace Rankings {
namespace {

using RankingUser = RankingManager::RankingUser;
using VelkUtil::ExtensionMethod;

// Runs during static initialisation, for the effect of Add alone; the value itself is not read.
[[maybe_unused]] const bool registered = platform::ResetRegistry::Add(
    platform::ResetRegistry::Stage::Game, "RankingManager", &RankingManager::ResetStatics);

bool IsLoadingNow() {
    return RankingManager::isLoading;
}

// The day of the month, 1 to 31. The bare number is enough because the copy's file name holds the
// week: seven days in a row never share a number. A copy saved on the 30th is stale on the 31st,
// and last month's 30th belongs to another file.
int TodayOfMonth() {
    const auto today = std::chrono::floor<std::chrono::days>(platform::Clock::Now());
    return static_cast<int>(static_cast<unsigned>(std::chrono::year_month_day{today}.day()));
}

// Database answers arrive on a worker thread; the caller hears on the main thread.
RankingManager::CALLBACK_BOOLEAN OnMainThread(RankingManager::CALLBACK_BOOLEAN callback) {
    // An empty callback stays empty. Wrapped, it would look callable to the receiver, and the
    // posted call would then throw std::bad_function_call.
    if (!callback)
        return nullptr;
    return [callback = std::move(callback)](bool result) {
        platform::MainThreadQueue::Post([callback, result] { callback(result); });
    };
}

}  // namespace

// Formats the day it is given and does not look for the start of its week, so callers pass a
// week's first day: 3 March 2024 gives "03-03-2024".
std::string RankingManager::WeekKey(platform::LocalTime weekStart) {
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(weekStart)};
    return fmt::format("{:02}-{:02}-{:04}", static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
}

std::string RankingManager::GetPath() {
    return "ranking/" + WeekKey(MVUser::GetWeekStartDay());
}

std::string RankingManager::CachePath() {
    return platform::Folders::PersistentDataPath() + CACHE_PREFIX +
           WeekKey(MVUser::GetWeekStartDay()) + ".txt";
}

void RankingManager::GetLeaderBoard(CALLBACK_BOOLEAN callback) {
    // On this path the callback runs before GetLeaderBoard returns; on the database path it runs
    // later, from the main thread queue.
    if (LoadFromLocal()) {
        isLoading = false;
        if (callback)
            callback(true);
        return;
    }
    platform::CloudClient::QueryLast(
        GetPath(), "score", RANKING_CNT,
        [callback = std::move(callback)](const platform::CloudTask& task,
                                         std::optional<platform::DatabaseSnapshot> node) {
            const bool completed = App::AppCommon::LogTaskCompletion(task, "Leaderboard read");
            // Only the logging is done in the database's callback. The list and isLoading are left
            // to the posted step, as they have no lock.
            platform::MainThreadQueue::Post([callback, completed, node = std::move(node)] {
                OnLeaderBoardRead(callback, completed, node);
            });
        });
}

void RankingManager::OnLeaderBoardRead(const CALLBACK_BOOLEAN& callback, bool completed,
                                       const std::optional<platform::DatabaseSnapshot>& node) {
    // Cleared on failure too, and before the callback, which therefore sees loading as ended. A
    // failed read leaves the list as it was.
    isLoading = false;
    if (!completed || !node) {
        if (callback)
            callback(false);
        return;
    }
    rankingDataList = FromSnapshot(*node);
    RefreshRanking();
    SaveToLocal();
    if (callback)
        callback(true);
}

std::vector<RankingUser> RankingManager::FromSnapshot(const platform::DatabaseSnapshot& node) {
    std::vector<RankingUser> list;
    for (const auto& child : node.children()) {
        auto entry = VelkUtil::JsonRecord::FromJson<RankingUser>(child.GetRawJsonValue());
        if (!entry) {
            platform::Log::Warning("Leaderboard: the entry of " + child.key() +
                                   " is not an object and is left out");
            continue;
        }
        // The child's key replaces an id found in the entry itself; RefreshRanking compares it
        // with the player's uid.
        entry->id = child.key();
        list.push_back(std::move(*entry));
    }
    return list;
}

// Decided: only a full board refuses a score below its last entry. An empty week and a
// board with free places take any score, or a new week could never get its first entries.
void RankingManager::SetScore(CALLBACK_BOOLEAN callback, const std::string& displayName,
                              int score) {
    // back() is the lowest score only because RefreshRanking has sorted the list. On a full board
    // ending at 120, a score of 119 stops here and 120 goes on.
    const bool boardFull = rankingDataList.size() >= static_cast<size_t>(RANKING_CNT);
    if (boardFull && score < rankingDataList.back().score) {
        if (callback)
            callback(true);
        return;
    }
    const std::string uid = App::AppCommon::CLOUD_UID();
    if (ExtensionMethod::IsNullOrEmpty(uid))
        return;
    // A score equal to the best passes as well, so repeating the best sends the entry again.
    if (score >= MVUser::BestScore()) {
        MVUser::BestScore(score);
        // id and rank keep their defaults: on reading, the id comes from the node's key and the
        // rank from the place in the sorted list.
        RankingUser entry;
        entry.displayName = displayName;
        entry.score = MVUser::BestScore();
        if (App::AppCommon* root = App::AppCommon::instance())
            root->Cloud_SyncDataBase(OnMainThread(std::move(callback)),
                                     platform::CloudClient::RootUrl(), GetPath() + "/" + uid,
                                     VelkUtil::JsonRecord::ToJson(entry));
    }
    RefreshRanking();
}

void RankingManager::SortByScore(std::vector<RankingUser>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const RankingUser& a, const RankingUser& b) { return a.score > b.score; });
}

void RankingManager::RefreshRanking() {
    const std::string uid = App::AppCommon::CLOUD_UID();
    // An empty uid must match nobody, or an entry with an empty id would count as the player's.
    const bool signedIn = !uid.empty();
    const int best = MVUser::BestScore();
    // With a best of 900, the player's entry of 700 rises to 900 before the sort, while one of 950
    // stays. A player without an entry is not added.
    for (RankingUser& entry : rankingDataList) {
        if (signedIn && entry.id == uid && entry.score < best)
            entry.score = best;
    }
    // A refresh moves nobody among equal scores.
    SortByScore(rankingDataList);
    // Trimming after the sort makes the lowest scores the ones that go.
    if (rankingDataList.size() > static_cast<size_t>(RANKING_CNT))
        rankingDataList.resize(static_cast<size_t>(RANKING_CNT));
    // 0 stands for a player who is not on the board, and remains unless an entry below has their
    // id.
    MVUser::LastRanking(0);
    for (size_t i = 0; i < rankingDataList.size(); ++i) {
        RankingUser& entry = rankingDataList[i];
        // Ranks are plain positions, so scores of 500, 500 and 400 get 1, 2 and 3.
        entry.rank = static_cast<std::int32_t>(i + 1);
        if (signedIn && entry.id == uid)
            MVUser::LastRanking(entry.rank);
    }
}

bool RankingManager::LoadFromLocal() {
    const std::string path = CachePath();
    if (!platform::AtomicFile::Exists(path))
        return false;
    // A copy of this week from an earlier day is passed over, which sends GetLeaderBoard to the
    // database.
    if (platform::Prefs::GetInt(KEY_LAST_SYNC, 0) != TodayOfMonth())
        return false;
    const auto text = platform::AtomicFile::Read(path);
    auto list = text ? VelkUtil::JsonConverter<RankingUser>::ToArray(*text) : std::nullopt;
    if (!list) {
        platform::Log::Warning("Leaderboard: " + path +
                               " does not read as a list; the database is asked instead");
        return false;
    }
    rankingDataList = std::move(*list);
    // The copy may be older than the player's latest best, so the best is folded in again and the
    // rank set anew.
    RefreshRanking();
    return true;
}

// The day is stored only once the copy is on disk: a failed write must not make an older
// copy of this week count as today's.
void RankingManager::SaveToLocal() {
    platform::Folders::EnsureDirectory(platform::Folders::PersistentDataPath());
    if (!platform::AtomicFile::Write(CachePath(),
                                     VelkUtil::JsonConverter<RankingUser>::ToJson(rankingDataList)))
        return;
    platform::Prefs::SetInt(KEY_LAST_SYNC, TodayOfMonth());
    platform::Prefs::Save();
}

void RankingManager::BindEntryPoints() {
    // isLoading is a variable, so a small function stands in for it here; ResetStatics has to
    // unbind that same function.
    RankingEntry::IsLoading.Bind(IsLoadingNow);
    RankingEntry::RefreshRanking.Bind(RefreshRanking);
    RankingEntry::SetScore.Bind(SetScore);
}

nlohmann::json RankingManager::Dump() {
    nlohmann::json list = nlohmann::json::array();
    for (const RankingUser& entry : rankingDataList)
        list.push_back({{"rank", entry.rank},
                        {"id", entry.id},
                        {"displayName", entry.displayName},
                        {"score", entry.score}});
    return {{"isLoading", isLoading},
            {"week", WeekKey(MVUser::GetWeekStartDay())},
            {"list", std::move(list)},
            {"lastRanking", MVUser::LastRanking()}};
}

void RankingManager::ResetStatics() {
    isLoading = true;
    rankingDataList.clear();
    // Until the next start-up binds them, the screens find the ranking idle rather than
    // loading for good.
    RankingEntry::IsLoading.Unbind(IsLoadingNow);
    RankingEntry::RefreshRanking.Unbind(RefreshRanking);
    RankingEntry::SetScore.Unbind(SetScore);
}

}  // namespace Rankings
