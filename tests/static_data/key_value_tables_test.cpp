/*
 * Tests of the tables that map an enum key to a text value: Systems, GameSystems and RemoteConfig.
 * Parse files the rows in ServerStatic, and the first Get that finds rows builds a map from key to
 * text, which later calls go on using. That is why a test that wants new rows to be seen must call
 * Reset first, or must not have looked anything up in a filled table yet.
 */
#include <gtest/gtest.h>

#include "static_data/game_systems.h"
#include "static_data/remote_config.h"
#include "static_data/server_static.h"
#include "static_data/static_tables_fixture.h"
#include "static_data/systems.h"

namespace {

using morvale_test::StaticTablesTest;
using platform::LogType;
using Server::Static::GameSystems;
using Statics::RemoteConfig;
using Statics::ServerStatic;
using Statics::Systems;

using KeyValueTablesTest = StaticTablesTest;

// The ids differ, so both rows are filed and the clash shows only when the map is built. The log
// line names the key and the value that was dropped.
TEST_F(KeyValueTablesTest, ADuplicateKeyKeepsTheFirstRowAndLogsTheSecond) {
    ServerStatic::Parse<Systems>(
        R"([{"id":1,"key":"INIT_CASH","value":"500"},{"id":2,"key":"INIT_CASH","value":"300"}])");
    EXPECT_EQ(Systems::Get(Systems::ID::INIT_CASH), "500");
    EXPECT_TRUE(log.Has(LogType::Error, "INIT_CASH : 300"));
}

// INIT_CASH has the number 17, so the name, the number 17 and the text "17" all reach it. A key
// that is absent or cannot be read ends up under NONE, and its value can still be looked up there.
TEST_F(KeyValueTablesTest, AKeyIsReadByExactNameOrByNumber) {
    const struct {
        const char* why;
        const char* table;
        Systems::ID key;
    } cases[] = {
        {"by name", R"([{"id":1,"key":"INIT_CASH","value":"v"}])", Systems::ID::INIT_CASH},
        {"by number", R"([{"id":1,"key":17,"value":"v"}])", Systems::ID::INIT_CASH},
        {"by number text", R"([{"id":1,"key":"17","value":"v"}])", Systems::ID::INIT_CASH},
        {"lower case is no name", R"([{"id":1,"key":"init_cash","value":"v"}])", Systems::ID::NONE},
        {"empty text", R"([{"id":1,"key":"","value":"v"}])", Systems::ID::NONE},
        {"absent", R"([{"id":1,"value":"v"}])", Systems::ID::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Needed between cases: the map built for the case before would otherwise go on answering.
        ServerStatic::Reset();
        ServerStatic::Parse<Systems>(c.table);
        EXPECT_EQ(Systems::Get(c.key), "v");
    }
}

// A missing key is logged as an ordinary line, not an error, and the caller gets empty text, just
// as it would for a row whose value is empty.
TEST_F(KeyValueTablesTest, AMissingKeyGivesEmptyTextAndAnOrdinaryLogLine) {
    ServerStatic::Parse<Systems>(R"([{"id":5,"key":"MARKET_URL_AOS","value":"https://x/"}])");
    EXPECT_EQ(Systems::Get(Systems::ID::MARKET_URL_IOS), "");
    EXPECT_TRUE(log.Has(LogType::Log, "Not Contain : MARKET_URL_IOS"));

    // A key number without a name is logged as its number.
    EXPECT_EQ(Systems::Get(static_cast<Systems::ID>(14)), "");
    EXPECT_TRUE(log.Has(LogType::Log, "Not Contain : 14"));
}

TEST_F(KeyValueTablesTest, TheMapKeepsTheTextsItWasBuiltFrom) {
    ServerStatic::Parse<GameSystems>(R"([{"id":23,"key":"CONTINUE_COST","value":"100"}])");
    ASSERT_EQ(GameSystems::Get(GameSystems::ID::CONTINUE_COST), "100");

    // Neither the change to the filed row nor the second Parse reaches the map: it holds "100"
    // while the row goes to "5" and then "7".
    ServerStatic::Get<GameSystems>(23)->value = "5";
    ServerStatic::Parse<GameSystems>(R"([{"id":23,"key":"CONTINUE_COST","value":"7"}])");
    EXPECT_EQ(GameSystems::Get(GameSystems::ID::CONTINUE_COST), "100");
}

TEST_F(KeyValueTablesTest, AnEmptyTableIsLookedAtAgainAtEveryLookup) {
    // A lookup in an empty table must not fix an empty map for good, or the rows parsed next would
    // never be found.
    EXPECT_EQ(GameSystems::Get(GameSystems::ID::ITEM_1_COST), "");
    ServerStatic::Parse<GameSystems>(R"([{"id":15,"key":"ITEM_1_COST","value":"50"}])");
    EXPECT_EQ(GameSystems::Get(GameSystems::ID::ITEM_1_COST), "50");
}

TEST_F(KeyValueTablesTest, RemoteConfigHasNoRowsUntilSomeoneParsesThem) {
    EXPECT_EQ(RemoteConfig::Get(RemoteConfig::ID::ENABLE_GOOGLE_PLAY), "");
    EXPECT_TRUE(log.Has(LogType::Log, "Not Contain : ENABLE_GOOGLE_PLAY"));

    ServerStatic::Parse<RemoteConfig>(R"([{"id":9,"key":"ENABLE_GOOGLE_PLAY","value":"1"}])");
    EXPECT_EQ(RemoteConfig::Get(RemoteConfig::ID::ENABLE_GOOGLE_PLAY), "1");
}

// Each table has its own enum and its own map, so an equal key name in two of them is no
// duplicate.
TEST_F(KeyValueTablesTest, TablesWithTheSameKeyNamesStayApart) {
    ServerStatic::Parse<Systems>(R"([{"id":1,"key":"MIN_VERSION_AOS","value":"systems"}])");
    ServerStatic::Parse<RemoteConfig>(R"([{"id":3,"key":"MIN_VERSION_AOS","value":"remote"}])");
    EXPECT_EQ(Systems::Get(Systems::ID::MIN_VERSION_AOS), "systems");
    EXPECT_EQ(RemoteConfig::Get(RemoteConfig::ID::MIN_VERSION_AOS), "remote");
}

}  // namespace
