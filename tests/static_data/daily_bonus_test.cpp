/*
 * Tests of the weighted draw over the daily bonus table. Each one parses a small JSON table into
 * ServerStatic and then asks DailyBonus for a row, either with a fixed draw between 0 and 9999 or
 * through the random draw of GetTodayReward. The fixed draws pin the exact band edges, while the
 * random ones show which rows can come up.
 */
#include "static_data/daily_bonus.h"

#include <gtest/gtest.h>

#include <set>

#include "static_data/reward_type.h"
#include "platform/core/random.h"
#include "static_data/server_static.h"
#include "static_data/static_tables_fixture.h"

namespace {

using morvale_test::StaticTablesTest;
using Server::Static::DailyBonus;
using Statics::ServerStatic;

using DailyBonusTest = StaticTablesTest;

TEST_F(DailyBonusTest, EachRowCoversABandOfTheDrawInFileOrder) {
    const struct {
        const char* table;
        int draw;
        int expectedId;
    } cases[] = {
        {R"([{"id":1,"probability":0.5},{"id":2,"probability":0.5}])", 0, 1},
        {R"([{"id":1,"probability":0.5},{"id":2,"probability":0.5}])", 4999, 1},
        {R"([{"id":1,"probability":0.5},{"id":2,"probability":0.5}])", 5000, 2},
        {R"([{"id":1,"probability":0.5},{"id":2,"probability":0.5}])", 9999, 2},
        // Shares that add up to less than 1 leave the rest of the draw to the last row.
        {R"([{"id":1,"probability":0.2},{"id":2,"probability":0.3}])", 1999, 1},
        {R"([{"id":1,"probability":0.2},{"id":2,"probability":0.3}])", 2000, 2},
        {R"([{"id":1,"probability":0.2},{"id":2,"probability":0.3}])", 5000, 2},
        {R"([{"id":1,"probability":0.2},{"id":2,"probability":0.3}])", 9999, 2},
        // File order, not id order.
        {R"([{"id":7,"probability":0.1},{"id":3,"probability":0.9}])", 500, 7},
        {R"([{"id":7,"probability":0},{"id":3,"probability":1}])", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.table << " draw " << c.draw);
        // There is no Reset between cases, so the draw has to use the rows of the latest Parse.
        ServerStatic::Parse<DailyBonus>(c.table);
        const auto row = DailyBonus::RewardForDraw(c.draw);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, c.expectedId);
    }
}

TEST_F(DailyBonusTest, TodaysRewardIsAlwaysARowOfTheTable) {
    ServerStatic::Parse<DailyBonus>(R"([
        {"id": 1, "reward_type": 1, "cnt": 100, "probability": 0.6},
        {"id": 2, "reward_type": 101, "cnt": 1, "probability": 0.4}
    ])");
    // The fixed seed makes the 200 draws repeatable, so the check that both ids turn up does not
    // depend on luck.
    platform::Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const auto row = DailyBonus::GetTodayReward();
        ASSERT_NE(row, nullptr);
        seen.insert(row->id);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
    EXPECT_EQ(ServerStatic::Get<DailyBonus>(2)->rewardType(), RewardType::Item_1);
    EXPECT_EQ(ServerStatic::Get<DailyBonus>(2)->cnt, 1);
}

TEST_F(DailyBonusTest, AnEmptyTableGivesNothingInsteadOfFailing) {
    EXPECT_EQ(DailyBonus::GetTodayReward(), nullptr);
    ServerStatic::Parse<DailyBonus>("[]");
    EXPECT_EQ(DailyBonus::RewardForDraw(0), nullptr);
    // Two errors in total, over one call on a table never parsed and one on a table parsed from an
    // empty array.
    EXPECT_EQ(log.Count(platform::LogType::Error), 2);
}

}  // namespace
