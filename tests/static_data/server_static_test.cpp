/*
 * Tests of the store behind the static tables. Parse turns a JSON array into rows of one type and
 * files them by id; GetKeys lists the ids in file order, and Get returns a row or null. Text that
 * is not an array leaves the table as it was, while a valid array, even an empty one, replaces all
 * its rows. Reset clears the tables, the lookups built from them and the initialized flag.
 */
#include "static_data/server_static.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "static_data/bread_level.h"
#include "static_data/point_balance.h"
#include "static_data/static_tables_fixture.h"

namespace {

using morvale_test::StaticTablesTest;
using platform::LogType;
using Server::Static::BreadLevel;
using Server::Static::PointBalance;
using Statics::ServerStatic;

using ServerStaticTest = StaticTablesTest;

// The ids come as 3, 1, 2, so a store that sorted them would fail the check.
TEST_F(ServerStaticTest, FilesRowsByIdInFileOrder) {
    ServerStatic::Parse<BreadLevel>(R"([
        {"id": 3, "lv": 3, "score": 14},
        {"id": 1, "lv": 1, "score": 10},
        {"id": 2, "lv": 2, "score": 12}
    ])");

    EXPECT_EQ(ServerStatic::GetKeys<BreadLevel>(), (std::vector<int>{3, 1, 2}));
    const auto row = ServerStatic::Get<BreadLevel>(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, 1);
    EXPECT_EQ(row->score, 10);
    EXPECT_EQ(ServerStatic::Get<BreadLevel>(4), nullptr);
}

// Only ids from 1 up to the largest int are filed. 3000000000 is above 2147483647 and is dropped,
// as are an absent id, 0, -4 and a word. Entries that are not objects are skipped without ending
// the parse, so the good rows after them are still filed.
TEST_F(ServerStaticTest, RowsWithoutAPositiveIdAndNonObjectsAreNeverFiled) {
    ServerStatic::Parse<PointBalance>(R"([
        {"point": 1},
        {"id": 0, "point": 2},
        {"id": -4, "point": 3},
        {"id": "seven", "point": 4},
        {"id": 3000000000, "point": 5},
        7, "text", [1], null,
        {"id": "2", "point": 6},
        {"id": 5, "point": 7}
    ])");

    // An id written as a decimal text still reads as that integer.
    EXPECT_EQ(ServerStatic::GetKeys<PointBalance>(), (std::vector<int>{2, 5}));
    EXPECT_EQ(ServerStatic::Get<PointBalance>(2)->point, 6);
    EXPECT_EQ(ServerStatic::Get<PointBalance>(0), nullptr);
    EXPECT_EQ(PointBalance::Get(0), nullptr);
}

TEST_F(ServerStaticTest, TextThatIsNotAnArrayLogsAndKeepsTheTable) {
    const struct {
        const char* why;
        const char* text;
    } cases[] = {
        {"an object", "{}"}, {"an empty text", ""}, {"not JSON", "[{\"id\": 1,"},
        {"a number", "42"},  {"null", "null"},      {"an array inside a string", "\"[]\""},
    };
    // The row that has to survive each of the rejected texts.
    ServerStatic::Parse<PointBalance>(R"([{"id": 1, "point": 100}])");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Every case expects the same "!!!" line, so one left over from the case before would hide
        // a missing one.
        log.Clear();
        ServerStatic::Parse<PointBalance>(c.text);
        EXPECT_TRUE(log.Has(LogType::Error, "!!!"));
        EXPECT_EQ(ServerStatic::GetKeys<PointBalance>(), std::vector<int>{1});
        EXPECT_EQ(ServerStatic::Get<PointBalance>(1)->point, 100);
    }
}

TEST_F(ServerStaticTest, ARejectedTableLeavesOtherTablesAlone) {
    ServerStatic::Parse<PointBalance>(R"([{"id": 1, "point": 100}])");
    ServerStatic::Parse<BreadLevel>("{}");
    EXPECT_TRUE(ServerStatic::GetKeys<BreadLevel>().empty());
    EXPECT_EQ(ServerStatic::GetKeys<PointBalance>(), std::vector<int>{1});
}

// Rows are replaced and not merged: ids 1 and 2 are gone once the table with id 3 is parsed.
TEST_F(ServerStaticTest, ASecondParseReplacesTheRows) {
    ServerStatic::Parse<PointBalance>(R"([{"id": 1, "point": 100}, {"id": 2, "point": 200}])");
    ServerStatic::Parse<PointBalance>(R"([{"id": 3, "point": 300}])");
    EXPECT_EQ(ServerStatic::GetKeys<PointBalance>(), std::vector<int>{3});
    EXPECT_EQ(ServerStatic::Get<PointBalance>(1), nullptr);

    // An empty array is a valid table and clears the rows, unlike the rejected texts above.
    ServerStatic::Parse<PointBalance>("[]");
    EXPECT_TRUE(ServerStatic::GetKeys<PointBalance>().empty());
}

// The second row with id 1 is dropped, so the id is listed once and keeps 100 points instead of
// 999.
TEST_F(ServerStaticTest, ADuplicateIdKeepsTheFirstRowAndSaysSo) {
    ServerStatic::Parse<PointBalance>(
        R"([{"id": 1, "point": 100}, {"id": 1, "point": 999}, {"id": 2, "point": 200}])");
    EXPECT_EQ(ServerStatic::GetKeys<PointBalance>(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ServerStatic::Get<PointBalance>(1)->point, 100);
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(ServerStaticTest, ATableNeverParsedIsEmpty) {
    EXPECT_TRUE(ServerStatic::GetKeys<BreadLevel>().empty());
    EXPECT_EQ(ServerStatic::Get<BreadLevel>(1), nullptr);
    EXPECT_EQ(BreadLevel::Get(1), nullptr);
}

TEST_F(ServerStaticTest, ResetForgetsTablesAndBuiltLookups) {
    ServerStatic::Parse<BreadLevel>(R"([{"id": 1, "score": 10}])");
    // This lookup also builds the BreadLevel map, which is the part that Reset has to forget.
    ASSERT_NE(BreadLevel::Get(1), nullptr);
    // Set by hand, since no loader runs in this test.
    ServerStatic::initialized = true;

    ServerStatic::Reset();
    EXPECT_FALSE(ServerStatic::initialized);
    EXPECT_EQ(BreadLevel::Get(1), nullptr);

    ServerStatic::Parse<BreadLevel>(R"([{"id": 1, "score": 99}])");
    // With the old map still in place this would read 10.
    EXPECT_EQ(BreadLevel::Get(1)->score, 99);
}

}  // namespace
