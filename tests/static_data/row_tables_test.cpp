/*
 * Tests of the tables looked up by row id: BreadLevel, DailyShop and PointBalance. Their own Get
 * goes through a map built from the rows in ServerStatic, whereas ServerStatic::Get reads the rows
 * filed last. After a second Parse the two can therefore give different answers.
 */
#include <gtest/gtest.h>

#include "static_data/bread_level.h"
#include "static_data/daily_shop.h"
#include "static_data/point_balance.h"
#include "static_data/server_static.h"
#include "static_data/static_tables_fixture.h"

namespace {

using morvale_test::StaticTablesTest;
using Server::Static::BreadLevel;
using Server::Static::DailyShop;
using Server::Static::PointBalance;
using Statics::ServerStatic;

using RowTablesTest = StaticTablesTest;

TEST_F(RowTablesTest, RowsAreFoundByIdWithEveryField) {
    // The column "extra" has no field in the row type and must not stop the row from being read.
    ServerStatic::Parse<BreadLevel>(
        R"([{"id": 2, "lv": 2, "piece": 4, "coin": 100, "score": 12, "extra": "ignored"}])");
    ServerStatic::Parse<DailyShop>(
        R"([{"id": 1, "cnt_rnd_begin": 3, "cnt_rnd_end": 6, "cost_type": 1, "cost_factor": 40}])");
    ServerStatic::Parse<PointBalance>(R"([{"id": 4, "point": 28800}])");

    const auto level = BreadLevel::Get(2);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->lv, 2);
    EXPECT_EQ(level->piece, 4);
    EXPECT_EQ(level->coin, 100);
    EXPECT_EQ(level->score, 12);

    const auto slot = DailyShop::Get(1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->cnt_rnd_begin, 3);
    EXPECT_EQ(slot->cnt_rnd_end, 6);
    EXPECT_EQ(slot->cost_type, 1);
    EXPECT_EQ(slot->cost_factor, 40);

    ASSERT_NE(PointBalance::Get(4), nullptr);
    EXPECT_EQ(PointBalance::Get(4)->point, 28800);
}

TEST_F(RowTablesTest, AMissingIdGivesNothing) {
    ServerStatic::Parse<PointBalance>(R"([{"id": 1, "point": 100}])");
    EXPECT_EQ(PointBalance::Get(2), nullptr);
    EXPECT_EQ(PointBalance::Get(-1), nullptr);
    // DailyShop was never parsed in this test, so even id 1 gives null.
    EXPECT_EQ(DailyShop::Get(1), nullptr);
}

// A row handed out earlier stays valid when a later Parse replaces the table, so callers may keep
// it. They then see the old values: 10 here, while ServerStatic already has 50.
TEST_F(RowTablesTest, ABuiltLookupKeepsItsRowsAliveAcrossASecondParse) {
    ServerStatic::Parse<BreadLevel>(R"([{"id": 1, "score": 10}])");
    const auto held = BreadLevel::Get(1);
    ASSERT_NE(held, nullptr);

    ServerStatic::Parse<BreadLevel>(R"([{"id": 1, "score": 50}, {"id": 2, "score": 60}])");
    EXPECT_EQ(ServerStatic::Get<BreadLevel>(1)->score, 50);
    // The lookup map was built before the second parse and is not rebuilt.
    EXPECT_EQ(BreadLevel::Get(1)->score, 10);
    // Row 2 came with the second Parse, so the older map does not know it.
    EXPECT_EQ(BreadLevel::Get(2), nullptr);
    EXPECT_EQ(held->score, 10);
}

}  // namespace
