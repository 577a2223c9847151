// The loader's range check of the values the game relies on, and the lookups by level.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/game_object.h"
#include "static_data/bread_level.h"
#include "static_data/daily_bonus.h"
#include "static_data/daily_shop.h"
#include "static_data/game_systems.h"
#include "static_data/mv_database.h"
#include "static_data/point_balance.h"
#include "static_data/server_static.h"
#include "static_data/static_tables_fixture.h"

namespace {

using morvale_test::StaticTablesTest;
using platform::LogType;
using Server::Static::BreadLevel;
using Server::Static::DailyBonus;
using Server::Static::DailyShop;
using Server::Static::GameSystems;
using Server::Static::PointBalance;
using Statics::ServerStatic;
using ID = GameSystems::ID;

// Drives the table loader with small hand-written JSON tables, then reads the results back through
// the typed lookups and the captured log. The base fixture is constructed first, so the tables are
// already reset and the scene exists when the loader component is created. Each test therefore
// sees only the rows it loads itself, and its exact error counts cover only its own lines.
class TableCheckTest : public StaticTablesTest {
protected:
    TableCheckTest()
        : loader_(platform::GameObject::Create("Database")->AddComponent<MVDatabase>()) {}

    // As the loader hands a table over.
    void Load(const std::string& key, const std::string& json) { loader_->ParseStatic(key, json); }

    // Not deleted here: it is a component of the "Database" object created in the constructor.
    MVDatabase* loader_;
};

// Builds one row object; the caller adds the commas and the enclosing brackets. The value is
// always quoted, so numbers reach the loader as text too. Nothing is escaped, so a quote or
// backslash in either argument would break the JSON.
std::string Setting(int id, const char* key, const char* value) {
    return "{\"id\": " + std::to_string(id) + ", \"key\": \"" + key + "\", \"value\": \"" + value +
           "\"}";
}

TEST_F(TableCheckTest, SettingsOutOfRangeTakeTheShippedValue) {
    struct Case {
        const char* key;
        const char* value;
        ID id;
        const char* expected;
    };
    // Covers negative, non-numeric, empty and too large text. Each expected value differs from the
    // loaded one, so a bad value that slipped through would fail the comparison.
    const Case cases[] = {
        {"CONTINUE_COST", "-100000", ID::CONTINUE_COST, "100"},
        {"ITEM_1_COST", "abc", ID::ITEM_1_COST, "30"},
        {"ITEM_2_COST", "", ID::ITEM_2_COST, "30"},
        {"ITEM_3_COST", "2000000", ID::ITEM_3_COST, "80"},
        {"SHOP_AD_GET_COIN_0", "-1", ID::SHOP_AD_GET_COIN_0, "100"},
        {"POINT_GIFT_BREAD_MAX", "99999", ID::POINT_GIFT_BREAD_MAX, "7"},
    };
    std::string table = "[";
    int id = 1;
    for (const auto& c : cases) {
        table += Setting(id, c.key, c.value) + ", ";
        ++id;
    }
    // The loop leaves id at 7, so these three rows take 7, 8 and 9. The minimum of 2 also stays
    // below the 7 that replaces the bad POINT_GIFT_BREAD_MAX, so the pair check adds no error.
    table += Setting(id, "POINT_GIFT_BREAD_MIN", "2") + ", ";
    table += Setting(id + 1, "POINT_GIFT_COIN_MIN", "0") + ", ";
    table += Setting(id + 2, "POINT_GIFT_COIN_MAX", "1000000") + "]";
    Load("game_systems", table);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GameSystems::Get(c.id), c.expected);
        EXPECT_TRUE(log.Contains(std::string(c.key) + " is \"" + c.value + "\""));
    }
    // One line for each of the six cases; the three edge values add none.
    EXPECT_EQ(log.Count(LogType::Error), 6);
    // The edges of a range are in it.
    EXPECT_EQ(GameSystems::Get(ID::POINT_GIFT_BREAD_MIN), "2");
    EXPECT_EQ(GameSystems::Get(ID::POINT_GIFT_COIN_MIN), "0");
    EXPECT_EQ(GameSystems::Get(ID::POINT_GIFT_COIN_MAX), "1000000");
}

// Equal ends count as a bad range: 300 and 300 each pass alone, yet both are replaced, giving 100
// and 201. The pair 3 and 4 shows that a gap of one is enough.
TEST_F(TableCheckTest, ADrawRangeWhoseLowerEndIsNotBelowItsUpperTakesTheShippedPair) {
    Load("game_systems", "[" + Setting(1, "POINT_GIFT_COIN_MIN", "300") + ", " +
                             Setting(2, "POINT_GIFT_COIN_MAX", "300") + ", " +
                             Setting(3, "POINT_GIFT_BREAD_MIN", "3") + ", " +
                             Setting(4, "POINT_GIFT_BREAD_MAX", "4") + "]");
    EXPECT_EQ(GameSystems::Get(ID::POINT_GIFT_COIN_MIN), "100");
    EXPECT_EQ(GameSystems::Get(ID::POINT_GIFT_COIN_MAX), "201");
    EXPECT_EQ(GameSystems::Get(ID::POINT_GIFT_BREAD_MIN), "3");
    EXPECT_EQ(GameSystems::Get(ID::POINT_GIFT_BREAD_MAX), "4");
    // The pair is reported once, although two settings change.
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("POINT_GIFT_COIN_MIN 300 is not below POINT_GIFT_COIN_MAX 300"));
}

// Mending works value by value, so a row can keep some loaded values and lose others.
TEST_F(TableCheckTest, RowValuesOutOfRangeTakeTheShippedRowsValue) {
    Load("bread_level", R"([{"id": 3, "piece": 6, "coin": -5, "score": 24},
                            {"id": 4, "piece": 20000, "coin": 300, "score": 2147483647}])");
    Load("daily_bonus", R"([{"id": 1, "reward_type": 1, "cnt": -100, "probability": 0.35},
                            {"id": 2, "reward_type": 7, "cnt": 200, "probability": 1.5}])");
    Load("daily_shop", R"([{"id": 1, "cnt_rnd_begin": 4, "cnt_rnd_end": 4, "cost_factor": 40},
                           {"id": 2, "cnt_rnd_begin": 3, "cnt_rnd_end": 6, "cost_factor": -30}])");
    Load("point_balance", R"([{"id": 3, "point": 0}, {"id": 200, "point": -1}])");

    EXPECT_EQ(BreadLevel::Get(3)->coin, 200);
    EXPECT_EQ(BreadLevel::Get(4)->piece, 8);
    EXPECT_EQ(BreadLevel::Get(4)->score, 27);
    EXPECT_EQ(BreadLevel::Get(4)->coin, 300) << "a good value of a mended row stays";
    EXPECT_EQ(ServerStatic::Get<DailyBonus>(1)->cnt, 100);
    EXPECT_EQ(ServerStatic::Get<DailyBonus>(2)->reward_type, 1);
    EXPECT_FLOAT_EQ(ServerStatic::Get<DailyBonus>(2)->probability, 0.25f);
    EXPECT_EQ(DailyShop::Get(1)->cnt_rnd_begin, 1);
    // The loaded end was 4 as well, so only the begin, 4 becoming 1, shows the replacement.
    EXPECT_EQ(DailyShop::Get(1)->cnt_rnd_end, 4);
    EXPECT_EQ(DailyShop::Get(2)->cost_factor, 30);
    // Zero is out of range for points, while the range for bread coins starts at 0.
    EXPECT_EQ(PointBalance::Get(3)->point, 8000);
    EXPECT_EQ(PointBalance::Get(200)->point, 20000);
    // Three from bread_level, three from daily_bonus, two from daily_shop, where the equal begin
    // and end count once, and two from point_balance.
    EXPECT_EQ(log.Count(LogType::Error), 10) << "one line for each value";
    EXPECT_TRUE(
        log.Contains("bread_level row 3: coin is -5, outside 0 to 1000000; using the "
                     "shipped 200"));
}

// With no shipped row to borrow from, a single bad value drops the whole row.
TEST_F(TableCheckTest, ABadRowTheShippedTableLacksIsLeftOut) {
    Load("bread_level", R"([{"id": 1, "score": 20}, {"id": 11, "score": -1}])");
    Load("daily_bonus", R"([{"id": 1, "reward_type": 1, "cnt": 100, "probability": 0.5},
                            {"id": 9, "reward_type": 1, "cnt": 100, "probability": -0.5}])");
    EXPECT_EQ(BreadLevel::Get(11), nullptr);
    EXPECT_EQ(ServerStatic::GetKeys<BreadLevel>(), std::vector<int>{1});
    EXPECT_EQ(ServerStatic::GetKeys<DailyBonus>(), std::vector<int>{1});
    // The draw still lands on row 1, whose probability is only 0.5, because it is the one row
    // left.
    EXPECT_EQ(DailyBonus::RewardForDraw(9999)->id, 1);
    EXPECT_TRUE(log.Contains("the shipped table has no row 11, so the row is left out"));
    // One for each dropped row; the piece and coin missing from the bread rows are not reported.
    EXPECT_EQ(log.Count(LogType::Error), 2);
}

TEST_F(TableCheckTest, ALevelWithoutARowFindsTheNearestLowerOneByTheFiledIds) {
    // Both checks must come before the load: the top level has a fallback of 10, but the row
    // lookup has none and returns null.
    EXPECT_EQ(BreadLevel::MaxLevel(), 10) << "the shipped top level before the table loads";
    EXPECT_EQ(BreadLevel::GetAtOrBelow(5), nullptr);

    // The gaps in the ids tell a lookup by id from one by position: level 39 gives row 3, and the
    // top level is 40, not the row count of 3.
    Load("bread_level", R"([{"id": 1, "score": 10}, {"id": 3, "score": 30},
                            {"id": 40, "score": 50}])");
    struct Case {
        int level;
        int id;  // 0: no row
    };
    const Case cases[] = {
        {std::numeric_limits<int>::min(), 0},  {0, 0}, {1, 1}, {2, 1}, {3, 3}, {39, 3}, {40, 40},
        {std::numeric_limits<int>::max(), 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const auto row = BreadLevel::GetAtOrBelow(c.level);
        // Zero can stand for a null result because no loaded row has id 0.
        EXPECT_EQ(row != nullptr ? row->id : 0, c.id);
    }
    EXPECT_EQ(BreadLevel::MaxLevel(), 40);
}

}  // namespace
