/*
 * Tests the ranking's own logic without a server: the week key, merging the player's best into the
 * list, reading a database answer and keeping a daily copy on the device. The tests set
 * RankingManager::rankingDataList and MVUser's best directly, call one step, and look at the list,
 * MVUser::LastRanking and the file. RefreshRanking is the centre: it raises the player's entry,
 * sorts, trims, numbers the ranks and stores the player's own. A copy counts only if both its file
 * name and the stored day fit the clock, which the fixture therefore fixes.
 */
#include "rankings/ranking_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/app_common.h"
#include "metagame/ranking_entry.h"
#include "platform/core/prefs.h"
#include "platform/services/database_snapshot.h"
#include "player/ext/json_converter.h"
#include "player/ext/json_record.h"
#include "player/mv_user.h"
#include "player/user_test_support.h"

namespace Rankings {
namespace {

using RankingUser = RankingManager::RankingUser;

// The weekly ranking without a backend: a signed-in player "me", a record of its own and
// the clock on Wednesday 01/06/2027, in the week of Sunday 01/03/2027.
class RankingManagerTest : public ::testing::Test, public user_test::UserFixture {
protected:
    RankingManagerTest() {
        SetClock(2027, 1, 6, 10, 0, 0);
        App::AppCommon::SetCLOUD_UID("me");
    }

    static RankingUser Entry(std::string id, int score) {
        RankingUser entry;
        // Built before the next line moves from id, after which id must not be read.
        entry.displayName = "name of " + id;
        entry.id = std::move(id);
        entry.score = score;
        return entry;
    }
    // `count` other players scoring from `top` down in steps of `step`.
    static std::vector<RankingUser> Board(int count, int top, int step) {
        // Board(3, 900, 100) gives p0 to p2 with 900, 800 and 700 points. The ranks are left for
        // RefreshRanking to set.
        std::vector<RankingUser> list;
        for (int i = 0; i < count; ++i)
            list.push_back(Entry("p" + std::to_string(i), top - i * step));
        return list;
    }
    static void WriteCache(const std::string& path, const std::string& text, int dayOfMonth) {
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement.
        std::ofstream(path) << text;
        // The day is stored apart from the file, so a test can pair any text with any day.
        platform::Prefs::SetInt(RankingManager::KEY_LAST_SYNC, dayOfMonth);
    }
    static std::string CacheText(const std::vector<RankingUser>& list) {
        return VelkUtil::JsonConverter<RankingUser>::ToJson(list);
    }
};

TEST_F(RankingManagerTest, TheWeekKeyIsTheSundayOfTheClocksWeekAtEveryUse) {
    struct Row {
        const char* when;
        int y, mo, d, h, mi, s;
        const char* key;
    };
    // The key goes back to the latest Sunday and takes month and year from that day, not from the
    // clock: Thursday, December 31, 2026 gives 12-27-2026, and Tuesday, March 2, 2027 gives
    // 02-28-2027.
    const Row rows[] = {
        {"the Sunday itself, at midnight", 2027, 1, 3, 0, 0, 0, "01-03-2027"},
        {"a Wednesday", 2027, 1, 6, 12, 0, 0, "01-03-2027"},
        {"the last second of the Saturday", 2027, 1, 9, 23, 59, 59, "01-03-2027"},
        {"the next Sunday", 2027, 1, 10, 0, 0, 0, "01-10-2027"},
        {"a week across the new year", 2026, 12, 31, 9, 0, 0, "12-27-2026"},
        {"a week across a month's end", 2027, 3, 2, 9, 0, 0, "02-28-2027"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.when);
        SetClock(row.y, row.mo, row.d, row.h, row.mi, row.s);
        EXPECT_EQ(RankingManager::GetPath(), std::string("ranking/") + row.key);
        // The device copy carries the same key as the database path, so a new week also means a
        // new file.
        EXPECT_EQ(RankingManager::CachePath(),
                  (DataDir() / ("rankingList_" + std::string(row.key) + ".txt")).string());
    }
}

TEST_F(RankingManagerTest, AnEntryIsWrittenInTheRecordFormWithItsMembersInOrder) {
    RankingUser entry;
    entry.displayName = "빵순이";
    entry.score = 6000;
    // Compared as text, because a parsed comparison would not notice a change in the order of the
    // members.
    EXPECT_EQ(VelkUtil::JsonRecord::ToJson(entry),
              R"({"id":"","rank":0,"displayName":"빵순이","score":6000})");
}

TEST_F(RankingManagerTest, TheOwnEntryIsRaisedToTheWeeklyBestAndRankedByIt) {
    MVUser::BestScore(6000);
    // Unsorted on purpose. With the best of 6,000 the player passes both others, and the order
    // becomes me, a, b with 6,000, 5,000 and 4,500.
    RankingManager::rankingDataList = {Entry("a", 5000), Entry("me", 4000), Entry("b", 4500)};
    RankingManager::RefreshRanking();
    const auto& list = RankingManager::rankingDataList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, "me");
    EXPECT_EQ(list[0].score, 6000);
    EXPECT_EQ(MVUser::LastRanking(), 1);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].rank, static_cast<int>(i + 1));
    EXPECT_EQ(list[2].id, "b") << "the others in score order";
}

TEST_F(RankingManagerTest, AnOwnEntryAboveTheWeeklyBestKeepsItsScore) {
    MVUser::BestScore(100);
    RankingManager::rankingDataList = {Entry("a", 5000), Entry("me", 4000)};
    RankingManager::RefreshRanking();
    // The best can only raise an entry. If it were copied over blindly, 4,000 would drop to 100.
    EXPECT_EQ(RankingManager::rankingDataList[1].score, 4000);
    EXPECT_EQ(MVUser::LastRanking(), 2);
}

TEST_F(RankingManagerTest, APlayerNotOnTheListOrNotSignedInHasNoRank) {
    // An old rank is set first, so that the 0 below proves the refresh clears it rather than
    // leaving it alone.
    MVUser::LastRanking(5);
    RankingManager::rankingDataList = Board(3, 900, 100);
    RankingManager::RefreshRanking();
    EXPECT_EQ(MVUser::LastRanking(), 0) << "not on the list";

    App::AppCommon::SetCLOUD_UID("");
    RankingManager::rankingDataList = {Entry("", 10)};
    MVUser::BestScore(5000);
    RankingManager::RefreshRanking();
    EXPECT_EQ(MVUser::LastRanking(), 0) << "not signed in: no entry is the player's";
    EXPECT_EQ(RankingManager::rankingDataList[0].score, 10);
}

// A database that ignores the limit: 350 children in its ascending order.
TEST_F(RankingManagerTest, AnAnswerOf350EntriesIsSortedAndTrimmedTo300) {
    std::vector<platform::DatabaseSnapshot> children;
    for (int i = 0; i < 350; ++i)
        children.push_back(*platform::DatabaseSnapshot::FromJsonText(
            "p" + std::to_string(i),
            R"({"id":"","rank":0,"displayName":"n","score":)" + std::to_string(i * 10) + "}"));
    RankingManager::rankingDataList = RankingManager::FromSnapshot(
        platform::DatabaseSnapshot::WithChildren("01-03-2027", std::move(children)));
    // Reading the answer keeps all 350 entries; the limit is applied by RefreshRanking. It has to
    // sort before it trims, or the best scores, which come last in ascending order, would be the
    // ones cut off.
    ASSERT_EQ(RankingManager::rankingDataList.size(), 350u);
    RankingManager::RefreshRanking();
    const auto& list = RankingManager::rankingDataList;
    ASSERT_EQ(list.size(), 300u);
    // Entry i scores 10 * i, so p349 leads with 3,490. The 300 best are 349 down to 50, which
    // makes p50 the last.
    EXPECT_EQ(list.front().id, "p349");
    EXPECT_EQ(list.front().score, 3490);
    EXPECT_EQ(list.back().id, "p50");
    EXPECT_EQ(list.back().rank, 300);
}

TEST_F(RankingManagerTest, AChildThatIsNotAnEntryIsLeftOutAndTheOthersTakeTheirKeys) {
    std::vector<platform::DatabaseSnapshot> children;
    // A bare number where an entry should be is skipped without spoiling the rest of the answer.
    children.push_back(*platform::DatabaseSnapshot::FromJsonText("x", "17"));
    children.push_back(*platform::DatabaseSnapshot::FromJsonText(
        "u1", R"({"id":"forged","rank":9,"displayName":"a","score":5})"));
    const auto list = RankingManager::FromSnapshot(
        platform::DatabaseSnapshot::WithChildren("w", std::move(children)));
    ASSERT_EQ(list.size(), 1u);
    // The key wins over the stored id, so an entry cannot claim another player's place through its
    // content.
    EXPECT_EQ(list[0].id, "u1") << "the id is the child's key";
    EXPECT_EQ(list[0].displayName, "a");
    EXPECT_EQ(list[0].score, 5);
}

TEST_F(RankingManagerTest, TheDeviceCopyOfTheWeekRoundTripsAndStampsToday) {
    RankingManager::rankingDataList = {Entry("a", 900), Entry("me", 500)};
    RankingManager::RefreshRanking();
    RankingManager::SaveToLocal();
    EXPECT_EQ(ReadFile(RankingManager::CachePath()),
              R"([{"id":"a","rank":1,"displayName":"name of a","score":900},)"
              R"({"id":"me","rank":2,"displayName":"name of me","score":500}])");
    // The clock stands on January 6, so the stored day is 6.
    EXPECT_EQ(platform::Prefs::GetInt(RankingManager::KEY_LAST_SYNC), 6);
    // Emptied so that the entries checked below can only come from the file.
    RankingManager::rankingDataList.clear();
    ASSERT_TRUE(RankingManager::LoadFromLocal());
    ASSERT_EQ(RankingManager::rankingDataList.size(), 2u);
    EXPECT_EQ(RankingManager::rankingDataList[1].id, "me");
    EXPECT_EQ(MVUser::LastRanking(), 2);
}

TEST_F(RankingManagerTest, OnlyTodaysCopyOfThisWeekIsRead) {
    // The path of the week before the fixture's clock, written out because CachePath gives only
    // the current week's.
    const std::string lastWeek = (DataDir() / "rankingList_12-27-2026.txt").string();
    struct Row {
        const char* reason;
        std::string path;
        std::string text;
        int syncDay;
        bool used;
    };
    // The day of the month is enough next to the week in the file name, since no day number occurs
    // twice within seven days. Last week's copy has the right day but the wrong file, and 0
    // matches no day at all.
    const Row rows[] = {
        {"written today", RankingManager::CachePath(), CacheText(Board(2, 9, 1)), 6, true},
        {"written yesterday", RankingManager::CachePath(), CacheText(Board(2, 9, 1)), 5, false},
        {"the day of the month 0 a new install has", RankingManager::CachePath(),
         CacheText(Board(2, 9, 1)), 0, false},
        {"last week's copy, today", lastWeek, CacheText(Board(2, 9, 1)), 6, false},
        {"not a list", RankingManager::CachePath(), R"({"id":"a"})", 6, false},
        {"not JSON", RankingManager::CachePath(), "[{", 6, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        // Both files are removed, so that a copy from an earlier row cannot be picked up by this
        // one.
        std::filesystem::remove(RankingManager::CachePath());
        std::filesystem::remove(lastWeek);
        WriteCache(row.path, row.text, row.syncDay);
        // A rejected copy must leave the list untouched: one entry afterwards means that this one
        // was kept, two mean that the copy replaced it.
        RankingManager::rankingDataList = {Entry("kept", 1)};
        EXPECT_EQ(RankingManager::LoadFromLocal(), row.used);
        EXPECT_EQ(RankingManager::rankingDataList.size(), row.used ? 2u : 1u);
    }
}

TEST_F(RankingManagerTest, ACopyThatCannotBeWrittenLeavesTheDayAndTheOldCopyAlone) {
    // An old copy of one entry, stamped with the 5th while the clock says the 6th.
    WriteCache(RankingManager::CachePath(), CacheText(Board(1, 9, 1)), 5);
    RankingManager::rankingDataList = Board(300, 9000, 10);
    {
        // 300 entries need far more than 64 bytes, so the write fails partway. The block ends the
        // limit before the checks.
        user_test::FileSizeLimit limit(64);
        RankingManager::SaveToLocal();
    }
    EXPECT_EQ(platform::Prefs::GetInt(RankingManager::KEY_LAST_SYNC), 5)
        << "yesterday's copy must not pass for today's";
    // The old text must be complete, so a failed save may not cut the existing file short.
    EXPECT_EQ(ReadFile(RankingManager::CachePath()), CacheText(Board(1, 9, 1)));
}

// A reset is a fresh process: until the next start-up binds the ranking again, the lobby
// and the result screen find it idle, not loading for good.
TEST_F(RankingManagerTest, AResetLeavesTheScreensAnIdleRankingUntilTheNextStart) {
    RankingManager::BindEntryPoints();
    RankingManager::isLoading = true;
    EXPECT_TRUE(RankingEntry::IsLoading());
    RankingManager::ResetStatics();
    // The flag itself goes back to true, its state before a load. The screens ask RankingEntry
    // instead, which answers false while nothing is bound.
    EXPECT_TRUE(RankingManager::isLoading);
    EXPECT_FALSE(RankingEntry::IsLoading());
    bool heard = false;
    RankingEntry::SetScore([&heard](bool) { heard = true; }, "me", 100);
    // An unbound SetScore drops the call, callback included, so a caller must not wait for an
    // answer.
    EXPECT_FALSE(heard);
    MVUser::LastRanking(7);
    RankingEntry::RefreshRanking();
    // A refresh that really ran would set the rank from the list; the 7 shows that the call did
    // nothing.
    EXPECT_EQ(MVUser::LastRanking(), 7);
}

}  // namespace
}  // namespace Rankings
