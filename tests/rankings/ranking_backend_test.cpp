// The weekly ranking against the game's own backend on 127.0.0.1: the server library the
// hosted one runs, its entries written into its store as players' writes leave them.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_common.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "player/mv_user.h"
#include "rankings/ranking_manager.h"
#include "scenarios/game_scenario.h"
#include "server/lib/cloud_server.h"
#include "server/lib/sqlite_storage.h"

namespace Rankings {
namespace {

using cloudserver::DbPath;

// January 3, 2027 is a Sunday, and a week's node is named after its Sunday, so WEEK covers both
// days below. Two days are needed because a start reads the server at most once a day: what a test
// stores after a start on WEDNESDAY is seen by a start on THURSDAY.
constexpr const char* WEEK = "01-03-2027";
constexpr const char* WEDNESDAY = "2027-01-06 10:00:00";
constexpr const char* THURSDAY = "2027-01-07 10:00:00";

// The answer a SetScore callback gave, and on which thread.
struct Heard {
    // The callback's thread is itself under test, so the fields are written under a lock.
    std::mutex mutex;
    std::vector<bool> results;
    // Starts true and is only ever lowered, so it also stays true when no callback came. Check
    // results as well before relying on it.
    bool onMainThread = true;
};

class RankingBackendTest : public scenario::GameScenario {
protected:
    void SetUp() override {
        GameScenario::SetUp();
        // Counts reads by their log line. The count runs on through relaunches within a test, so
        // tests compare running totals. The lock is there because a line may be logged from
        // another thread.
        subscription_ = platform::Log::Subscribe([this](const platform::LogLine& line) {
            std::lock_guard lock(linesMutex_);
            if (line.message.rfind("Leaderboard read", 0) == 0)
                ++reads_;
        });
    }
    void TearDown() override {
        // The subscriber holds this fixture, so it is removed first. The store is closed before
        // the base class tears the scenario down.
        platform::Log::Unsubscribe(subscription_);
        storage_.reset();
        GameScenario::TearDown();
    }

    // The game started and signed in at `clock`, its start-up's leaderboard load done.
    void StartAt(const std::string& clock) {
        // A failed ASSERT in a helper ends the helper only, not the test that called it. The
        // script's last line makes sure that later checks do not look at a list still being
        // loaded.
        ASSERT_TRUE(Run("clock " + clock + "\nwait 1\nexpect ranking.isLoading == false\n"))
            << driver->error();
    }
    // The next start of the program on the same folders, at `clock`.
    void RestartAt(const std::string& clock) {
        Relaunch();
        StartAt(clock);
    }
    cloudserver::Storage& Store() {
        // Opened on first use and kept until TearDown. It works on the database file under the
        // game's own data folder, so what is put here is what the game reads.
        if (!storage_) {
            std::string error;
            const auto folder = dir / "data" / "cloud";
            // A test may seed before its first start, when the folder need not exist yet.
            std::filesystem::create_directories(folder);
            storage_ = cloudserver::SqliteStorage::Open(
                cloudserver::CloudServer::DatabaseFile(folder.string()), error);
            EXPECT_TRUE(storage_) << error;
        }
        return *storage_;
    }
    // Players "p0", "p1", ... with these scores, as their own writes leave them this week.
    void Seed(const std::vector<int>& scores) {
        std::vector<std::pair<DbPath, nlohmann::json>> nodes;
        // The id is empty and the rank 0, as in a player's own write: the key names the player,
        // and the game works out the ranks after reading.
        for (size_t i = 0; i < scores.size(); ++i)
            nodes.emplace_back(DbPath({"ranking", WEEK, "p" + std::to_string(i)}),
                               nlohmann::json{{"id", ""},
                                              {"rank", 0},
                                              {"displayName", "player " + std::to_string(i)},
                                              {"score", scores[i]}});
        ASSERT_EQ(Store().PutAll(nodes), cloudserver::Storage::WriteStatus::Ok);
    }
    nlohmann::json OwnNode(const std::string& week = WEEK) {
        // Gives null when the player has no entry in that week. The path contains the player's id,
        // so the game must have signed in before this is called.
        return Store().Read(DbPath({"ranking", week, App::AppCommon::CLOUD_UID()}));
    }
    // SetScore as the result screen calls it, then frames until its write has answered.
    std::shared_ptr<Heard> SetScore(const std::string& name, int score) {
        // Shared with the callback, so that an answer arriving after this function has returned
        // still finds its target.
        auto heard = std::make_shared<Heard>();
        const auto main = std::this_thread::get_id();
        RankingManager::SetScore(
            [heard, main](bool result) {
                std::lock_guard lock(heard->mutex);
                heard->results.push_back(result);
                heard->onMainThread = heard->onMainThread && std::this_thread::get_id() == main;
            },
            name, score);
        // The frames give the write time to be answered and the callback a chance to run on the
        // main thread.
        EXPECT_TRUE(Run("frames 3\n")) << driver->error();
        return heard;
    }
    int Reads() {
        std::lock_guard lock(linesMutex_);
        return reads_;
    }
    static std::vector<int> Scores() {
        std::vector<int> scores;
        for (const auto& entry : RankingManager::rankingDataList)
            scores.push_back(entry.score);
        return scores;
    }

private:
    std::unique_ptr<cloudserver::Storage> storage_;
    platform::Log::SubscriptionId subscription_ = 0;
    std::mutex linesMutex_;
    int reads_ = 0;
};

TEST_F(RankingBackendTest, TodaysCopyIsUsedWithoutAReadAndTomorrowsStartReadsAgain) {
    StartAt(WEDNESDAY);
    // The first start finds an empty week. That empty answer is kept as the day's copy too, which
    // is why the entries seeded next stay unseen until Thursday.
    EXPECT_EQ(Reads(), 1);
    Seed({900, 500, 100});
    RestartAt("2027-01-06 18:00:00");
    EXPECT_EQ(Reads(), 1) << "the second start today reads its copy";
    EXPECT_TRUE(RankingManager::rankingDataList.empty());
    RestartAt(THURSDAY);
    EXPECT_EQ(Reads(), 2);
    EXPECT_EQ(Scores(), (std::vector<int>{900, 500, 100}));
    // The preference holds the day of the month, here 7 for January 7.
    EXPECT_EQ(platform::Prefs::GetInt(RankingManager::KEY_LAST_SYNC), 7);
    // The seeded entries had no id and rank 0, so p0 and rank 1 show that the load took the id
    // from the key and ranked the list.
    ASSERT_TRUE(
        Run("expect ranking.list.0.id == p0\n"
            "expect ranking.list.0.rank == 1\n"
            "expect ranking.list.2.displayName == \"player 2\"\n"
            "expect ranking.list.2.score == 100\n"
            "expect ranking.week == 01-03-2027\n"))
        << driver->error();
}

// Decided: only a full board refuses a score below its lowest; the design's board of three
// would have refused 50 too, and a new week could never get a first entry.
TEST_F(RankingBackendTest, OnlyAFullBoardRefusesAScoreBelowItsLowest) {
    struct Row {
        const char* board;
        std::vector<int> scores;
        int score;
        bool written;
    };
    std::vector<int> full;
    // Entry i gets 100 + 10 * (299 - i) points: 3,090 for the first and exactly 100 for the last.
    for (int i = 0; i < RankingManager::RANKING_CNT; ++i)
        full.push_back(100 + 10 * (RankingManager::RANKING_CNT - 1 - i));
    const Row rows[] = {
        {"a week nobody has written yet", {}, 50, true},
        {"three entries, the lowest 100", {900, 500, 100}, 50, true},
        {"a full board whose lowest is 100", full, 50, false},
        {"a full board, a score equal to its lowest", full, 100, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.board);
        Seed(row.scores);
        RestartAt(THURSDAY);
        ASSERT_EQ(RankingManager::rankingDataList.size(), row.scores.size());
        MVUser::BestScore(row.score);
        const auto heard = SetScore("me", row.score);
        // A refused score is still answered with true, since declining to write is no failure.
        // Only the stored node tells the two cases apart.
        EXPECT_EQ(heard->results, std::vector<bool>{true});
        EXPECT_EQ(OwnNode().is_null(), !row.written);
        if (row.written) {
            EXPECT_EQ(OwnNode()["score"], row.score);
        }
        // Putting null removes the whole week, the player's entry included, so the next row starts
        // from its own board.
        Store().Put(DbPath({"ranking", WEEK}), nullptr);
        // Each row starts on the same Thursday. Without this the next start would take the
        // previous row's copy instead of reading its new board.
        platform::Prefs::DeleteKey(RankingManager::KEY_LAST_SYNC);
    }
}

TEST_F(RankingBackendTest, ANewWeeklyBestIsWrittenInTheRecordFormAndHeardOnTheMainThread) {
    StartAt(WEDNESDAY);
    // The result screen has raised the best to the round's total already.
    MVUser::BestScore(6000);
    const auto heard = SetScore("빵순이", 6000);
    EXPECT_EQ(heard->results, std::vector<bool>{true});
    EXPECT_TRUE(heard->onMainThread);
    // The whole node is compared, so a member added to the written form would fail here as well.
    EXPECT_EQ(OwnNode(), (nlohmann::json{
                             {"id", ""}, {"rank", 0}, {"displayName", "빵순이"}, {"score", 6000}}));
}

TEST_F(RankingBackendTest, ARoundBelowTheWeeklyBestWritesNothingCallsNothingAndStillRanks) {
    StartAt(WEDNESDAY);
    Seed({4500});
    ASSERT_EQ(Store().Put(DbPath({"ranking", WEEK, App::AppCommon::CLOUD_UID()}),
                          {{"id", ""}, {"rank", 0}, {"displayName", "me"}, {"score", 4000}}),
              cloudserver::Storage::WriteStatus::Ok);
    // The stored entries appear only on a new day's start. 4,000 is behind 4,500, hence rank 2
    // before the round.
    RestartAt(THURSDAY);
    ASSERT_EQ(MVUser::LastRanking(), 2);
    MVUser::BestScore(5000);
    // 3,000 is below the weekly best of 5,000, so nothing is sent. The list is refreshed all the
    // same, which raises the own entry from 4,000 to 5,000 and puts it first.
    const auto heard = SetScore("me", 3000);
    EXPECT_TRUE(heard->results.empty()) << "no callback";
    EXPECT_EQ(OwnNode()["score"], 4000) << "nothing written";
    EXPECT_EQ(Scores(), (std::vector<int>{5000, 4500})) << "the refresh folds the best in";
    EXPECT_EQ(MVUser::LastRanking(), 1);
}

TEST_F(RankingBackendTest, AWriteTheServerRefusesIsReportedAndTheListKeepsTheNewBest) {
    StartAt(WEDNESDAY);
    // The old entry of 10 is there so that a refused write can be seen to leave it unchanged.
    ASSERT_EQ(Store().Put(DbPath({"ranking", WEEK, App::AppCommon::CLOUD_UID()}),
                          {{"id", ""}, {"rank", 0}, {"displayName", "me"}, {"score", 10}}),
              cloudserver::Storage::WriteStatus::Ok);
    RestartAt(THURSDAY);
    MVUser::BestScore(800);
    // Longer than the server takes.
    const auto heard = SetScore(std::string(40, 'x'), 800);
    EXPECT_EQ(heard->results, std::vector<bool>{false});
    EXPECT_TRUE(heard->onMainThread);
    EXPECT_EQ(OwnNode()["score"], 10);
    // The list is raised from MVUser's best and not from the server's answer, so it shows 800
    // while the store still has 10.
    EXPECT_EQ(Scores(), std::vector<int>{800});
}

TEST_F(RankingBackendTest, WithoutABackendTheLoadFailsOnceAndNoScoreIsWrittenOrHeard) {
    Relaunch([](platform::Options& options) { options.cloudOff = true; });
    StartAt(WEDNESDAY);
    // The failed load logs its line as well, and it ends the loading state, or StartAt would have
    // failed.
    EXPECT_EQ(Reads(), 1);
    EXPECT_TRUE(RankingManager::rankingDataList.empty());
    MVUser::BestScore(100);
    const auto heard = SetScore("me", 700);
    EXPECT_TRUE(heard->results.empty());
    EXPECT_EQ(MVUser::BestScore(), 100) << "not signed in: the service stops before the best";
}

// The week key is taken at every use: a score after Sunday midnight is the new week's first
// entry, read back at the next day's start.
TEST_F(RankingBackendTest, TheFirstScoreOfANewWeekGoesToThatWeekAndIsReadBackTheNextDay) {
    // Seeded before the first start, which has no copy yet and therefore reads these entries on
    // Saturday evening.
    Seed({900, 500, 100});
    StartAt("2027-01-09 23:59:30");
    ASSERT_EQ(RankingManager::rankingDataList.size(), 3u);
    // Half a minute before midnight plus 60 seconds is Sunday, January 10. The program keeps
    // running, so the list in memory is still last week's.
    ASSERT_TRUE(Run("wait 60\n")) << driver->error();
    ASSERT_EQ(RankingManager::GetPath(), "ranking/01-10-2027");
    MVUser::BestScore(50);
    // 50 is below the old list's lowest score of 100, but a list of three is not full and so does
    // not refuse it.
    const auto heard = SetScore("me", 50);
    EXPECT_EQ(heard->results, std::vector<bool>{true});
    EXPECT_EQ(OwnNode("01-10-2027")["score"], 50);
    EXPECT_TRUE(OwnNode().is_null()) << "last week is left alone";
    // January 11 is a new day in the same week, so this start reads the server and finds the
    // single entry written on Sunday.
    RestartAt("2027-01-11 09:00:00");
    ASSERT_EQ(RankingManager::rankingDataList.size(), 1u);
    EXPECT_EQ(RankingManager::rankingDataList[0].id, App::AppCommon::CLOUD_UID());
    EXPECT_EQ(RankingManager::rankingDataList[0].displayName, "me");
    EXPECT_EQ(MVUser::LastRanking(), 1);
}

}  // namespace
}  // namespace Rankings
