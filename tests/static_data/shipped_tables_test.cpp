/*
 * Checks of the shipped table files, loaded by the same loader and in the same order as at
 * start-up. Some tests look at the parsed rows in ServerStatic, others read the JSON files again
 * and compare them with the values built into ShippedDefaults. A change to a shipped table that
 * leaves ShippedDefaults as it was, or the other way round, therefore fails here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "player/ext/decimal_text.h"
#include "player/ext/enum_names.h"
#include "player/ext/extension_method.h"
#include "static_data/bread_level.h"
#include "static_data/daily_bonus.h"
#include "static_data/daily_shop.h"
#include "static_data/game_systems.h"
#include "static_data/locale.h"
#include "static_data/mv_database.h"
#include "static_data/point_balance.h"
#include "static_data/server_static.h"
#include "static_data/shipped_defaults.h"
#include "static_data/static_tables_fixture.h"
#include "static_data/systems.h"

namespace {

using App::Database;
using morvale_test::StaticTablesTest;
using Statics::ServerStatic;
using Statics::Systems;
using VelkUtil::ExtensionMethod;

// The tables as the game ships them, loaded the way the start-up loads them.
class ShippedTablesTest : public StaticTablesTest {
protected:
    // The old root is saved in the initializer list, before the body replaces it, so that the
    // destructor can put it back for later tests.
    ShippedTablesTest() : previousRoot_(platform::Resources::Root()) {
        platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
        platform::GameObject::Create("Database")->AddComponent<MVDatabase>();
        Database::Load(nullptr);
        // Load parses the tables at once, but initialized is set only on the next frame.
        platform::testing::StepFrame();
    }
    ~ShippedTablesTest() override { platform::Resources::SetRoot(previousRoot_); }

    std::string previousRoot_;
};

TEST_F(ShippedTablesTest, TheVersionsDocumentListsTheSevenTablesInOrder) {
    ASSERT_TRUE(ServerStatic::initialized);
    const auto& versions = Database::singleton->staticVersionSet;
    std::vector<std::string> keys;
    // The document keeps the order in which it was written, so the key list below checks the order
    // as well as the names.
    for (const auto& [key, version] : versions.items()) {
        keys.push_back(key);
        // The other tests here pass version 1 to LoadData, so a raised version has to be followed
        // there too.
        EXPECT_EQ(version, 1) << key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"systems", "locale", "game_systems", "bread_level",
                                              "daily_bonus", "point_balance", "daily_shop"}));
    // "!!!" is logged for a table whose text is not a JSON array.
    EXPECT_FALSE(log.Has(platform::LogType::Error, "!!!"));
}

// Goes from the enum to the rows: a setting missing from the file counts 0 and one listed twice
// counts 2, and both fail.
TEST_F(ShippedTablesTest, SystemsHasEverySettingOnce) {
    using ID = Systems::ID;
    std::vector<ID> seen;
    for (int id : ServerStatic::GetKeys<Systems>())
        seen.push_back(ServerStatic::Get<Systems>(id)->key);
    for (const auto& entry : EnumEntries(ID{})) {
        // NONE and MAX are not settings and have no row of their own.
        if (entry.value == ID::NONE || entry.value == ID::MAX)
            continue;
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), entry.value), 1);
    }
    // Checked before the first lookup by key, so this covers the load itself, where a duplicate id
    // would be logged as an error.
    EXPECT_EQ(log.Count(platform::LogType::Error), 0);

    for (ID unit : {ID::AD_ID_BANNER_AOS, ID::AD_ID_STAGE_CLEAR_AOS, ID::AD_ID_REWARD_AOS})
        EXPECT_FALSE(ExtensionMethod::IsNullOrEmpty(Systems::Get(unit)));
    // Values are stored as text, so a number that cannot be parsed would go unnoticed until it is
    // used.
    EXPECT_TRUE(VelkUtil::DecimalText::ParseInt32(Systems::Get(ID::AD_REWARD)).has_value());
    EXPECT_TRUE(VelkUtil::DecimalText::ParseInt32(Systems::Get(ID::INIT_CASH)).has_value());
    EXPECT_NE(Systems::Get(ID::HELP_TO).find('@'), std::string::npos);
    // The address may be left empty, but if there is one it has to end in a slash.
    const auto cloudUrl = Systems::Get(ID::CLOUD_URL);
    EXPECT_TRUE(cloudUrl.empty() || cloudUrl.back() == '/');
}

TEST_F(ShippedTablesTest, EveryOtherShippedTableHasRows) {
    const struct {
        const char* key;
        // GetKeys is a template, so a pointer to each instance lets one loop go over tables of
        // different row types.
        std::vector<int> (*ids)();
    } tables[] = {
        {"locale", &ServerStatic::GetKeys<Statics::Locale>},
        {"game_systems", &ServerStatic::GetKeys<Server::Static::GameSystems>},
        {"bread_level", &ServerStatic::GetKeys<Server::Static::BreadLevel>},
        {"daily_bonus", &ServerStatic::GetKeys<Server::Static::DailyBonus>},
        {"point_balance", &ServerStatic::GetKeys<Server::Static::PointBalance>},
        {"daily_shop", &ServerStatic::GetKeys<Server::Static::DailyShop>},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.key);
        std::string text;
        // Reads the file apart from the parsed rows, which tells a table that is not there from
        // one that gave no rows.
        EXPECT_TRUE(Database::LoadData(table.key, 1, text)) << "the table is not shipped";
        EXPECT_FALSE(table.ids().empty());
    }
}

// The values the checks fall back on are the shipped ones: read from the files themselves.
TEST_F(ShippedTablesTest, TheChecksDefaultsAreTheShippedValuesAndTheShippedTablesPassThem) {
    using Server::Static::ShippedDefaults;
    EXPECT_EQ(log.Count(platform::LogType::Error), 0);
    // Goes round ServerStatic and parses the file anew at each call. A missing file leaves the
    // text empty, and parse then throws, so the test stops with a failure.
    const auto file = [](const char* key) {
        std::string text;
        EXPECT_TRUE(Database::LoadData(key, 1, text)) << key;
        return nlohmann::json::parse(text);
    };

    for (const auto& setting : ShippedDefaults::Settings()) {
        const std::string name = VelkUtil::EnumNames::NameOrNumber(setting.key);
        SCOPED_TRACE(name);
        // Without this count a setting with no row in the file would pass, because the comparison
        // in the loop would never run.
        int found = 0;
        for (const auto& row : file("game_systems")) {
            if (row["key"] == name) {
                // The file holds the value as text and the default is a number, so the number is
                // turned into text first: 100 has to match "100".
                EXPECT_EQ(row["value"], std::to_string(setting.value));
                ++found;
            }
        }
        EXPECT_EQ(found, 1);
    }

    const auto breadLevels = file("bread_level");
    // The loop below checks that every row in the file has a default. Equal counts add the other
    // direction, so no default is left without a row.
    EXPECT_EQ(breadLevels.size(), static_cast<size_t>(ShippedDefaults::BreadLevelRows()));
    // Takes the last row for the highest level, so the file has to stay in rising id order.
    EXPECT_EQ(ShippedDefaults::MaxBreadLevel(), breadLevels.back()["id"]);
    for (const auto& row : breadLevels) {
        SCOPED_TRACE(row.dump());
        const auto shipped = ShippedDefaults::BreadLevel(row["id"]);
        // ASSERT, because the lines after it read through the optional, which must not be empty.
        ASSERT_TRUE(shipped.has_value());
        EXPECT_EQ(shipped->piece, row["piece"]);
        EXPECT_EQ(shipped->coin, row["coin"]);
        EXPECT_EQ(shipped->score, row["score"]);
    }

    const auto dailyBonus = file("daily_bonus");
    EXPECT_EQ(dailyBonus.size(), static_cast<size_t>(ShippedDefaults::DailyBonusRows()));
    for (const auto& row : dailyBonus) {
        SCOPED_TRACE(row.dump());
        const auto shipped = ShippedDefaults::DailyBonus(row["id"]);
        ASSERT_TRUE(shipped.has_value());
        EXPECT_EQ(shipped->reward_type, row["reward_type"]);
        EXPECT_EQ(shipped->cnt, row["cnt"]);
        // JSON numbers are held as double, and 0.1 as a double is not equal to 0.1 as a float.
        // Reading the value as float first makes an exact comparison possible.
        EXPECT_EQ(shipped->probability, row["probability"].get<float>());
    }

    const auto dailyShop = file("daily_shop");
    EXPECT_EQ(dailyShop.size(), static_cast<size_t>(ShippedDefaults::DailyShopRows()));
    for (const auto& row : dailyShop) {
        SCOPED_TRACE(row.dump());
        const auto shipped = ShippedDefaults::DailyShop(row["id"]);
        ASSERT_TRUE(shipped.has_value());
        EXPECT_EQ(shipped->cnt_rnd_begin, row["cnt_rnd_begin"]);
        EXPECT_EQ(shipped->cnt_rnd_end, row["cnt_rnd_end"]);
        EXPECT_EQ(shipped->cost_factor, row["cost_factor"]);
    }

    const auto pointBalance = file("point_balance");
    EXPECT_EQ(pointBalance.size(), static_cast<size_t>(ShippedDefaults::PointBalanceRows()));
    for (const auto& row : pointBalance) {
        SCOPED_TRACE(row.dump());
        // The default comes as an optional. An empty one never equals a number, so a missing row
        // fails here without a check of its own.
        EXPECT_EQ(ShippedDefaults::PointBalancePoint(row["id"]), row["point"].get<int>());
    }
    // Ids run from 1 to the number of rows, so the numbers just outside that range, 0 and the
    // count plus 1, must give no value.
    EXPECT_FALSE(ShippedDefaults::PointBalancePoint(0).has_value());
    EXPECT_FALSE(ShippedDefaults::PointBalancePoint(ShippedDefaults::PointBalanceRows() + 1));
}

}  // namespace
