/*
 * Tests of the start-up loader, which reads versions.json, loads each listed table under its key
 * and version, and hands the text to ServerStatic. Tables are parsed inside Database::Load, but
 * the callback and ServerStatic::initialized normally follow on the next frame, so the tests call
 * StepFrame to get there. The files come from a temporary resources root that each test fills
 * before it calls Load. A loader component must be in the scene, and the fixture adds an
 * MVDatabase for that.
 */
#include "static_data/database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "static_data/e_language.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "static_data/bread_level.h"
#include "static_data/daily_bonus.h"
#include "static_data/daily_shop.h"
#include "static_data/game_systems.h"
#include "static_data/locale.h"
#include "static_data/mv_database.h"
#include "static_data/point_balance.h"
#include "static_data/resource_folder.h"
#include "static_data/server_static.h"
#include "static_data/static_tables_fixture.h"
#include "static_data/systems.h"

namespace {

using App::Database;
using App::ELanguage;
using morvale_test::ResourceFolder;
using morvale_test::StaticTablesTest;
using platform::LogType;
using platform::testing::StepFrame;
using Statics::Locale;
using Statics::ServerStatic;
using Statics::Systems;

// The text is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
std::string LocaleTable(const std::string& text) {
    return R"([{"id": 1, "key": "GREETING", "en": ")" + text + R"("}])";
}

// Records every answer a Load gives.
struct Answers {
    std::vector<bool> results;
    Database::LoadingListener Listener() {
        // The callback holds a pointer to this object, so an Answers has to outlive the frame in
        // which the load completes.
        return [this](bool isSuccess) { results.push_back(isSuccess); };
    }
};

class DatabaseTest : public StaticTablesTest {
protected:
    // Without a loader component Database::singleton is null and Load can only answer false.
    DatabaseTest() { platform::GameObject::Create("Database")->AddComponent<MVDatabase>(); }

    void WriteVersions(const std::string& json) const {
        resources.Write("text/statics/versions.json", json);
    }
    void WriteTable(const std::string& name, const std::string& json) const {
        resources.Write("text/statics/" + name + ".json", json);
    }

    // Members are built before the constructor body runs, so the temporary root is already in
    // place when the loader component is created.
    ResourceFolder resources;
    Answers answers;
};

TEST_F(DatabaseTest, ResourceNamesAreTheKeyFollowedByTheVersion) {
    EXPECT_EQ(Database::ResourceName("bread_level", 3), "text/statics/bread_level3");
    EXPECT_EQ(Database::ResourceName("locale", 0), "text/statics/locale0");

    WriteTable("bread_level3", "[]");
    std::string text = "unchanged";
    EXPECT_TRUE(Database::LoadData("bread_level", 3, text));
    EXPECT_EQ(text, "[]");
    // The text is set again because the successful load above replaced it; a failed load must
    // leave the caller's string as it was.
    text = "unchanged";
    EXPECT_FALSE(Database::LoadData("bread_level", 4, text));
    EXPECT_EQ(text, "unchanged");
}

TEST_F(DatabaseTest, ParsesInTheCallAndAnswersOneFrameLater) {
    WriteVersions(R"({"systems": 1, "locale": 1})");
    WriteTable("systems1", R"([{"id": 17, "key": "INIT_CASH", "value": "0"}])");
    WriteTable("locale1", LocaleTable("hi"));

    Database::Load(answers.Listener());
    EXPECT_EQ(Systems::Get(Systems::ID::INIT_CASH), "0");
    EXPECT_EQ(Locale::Get("GREETING", ELanguage::En), "hi");
    // The rows can be read already, yet the load does not count as complete until the next frame.
    // Code that waits for initialized therefore waits a frame longer than the data needs.
    EXPECT_FALSE(ServerStatic::initialized);
    EXPECT_TRUE(answers.results.empty());

    StepFrame();
    EXPECT_TRUE(ServerStatic::initialized);
    EXPECT_EQ(answers.results, std::vector<bool>{true});
    // A further frame must not call the listener a second time.
    StepFrame();
    EXPECT_EQ(answers.results, std::vector<bool>{true});
}

TEST_F(DatabaseTest, OnlyTheListedVersionIsRead) {
    WriteVersions(R"({"locale": 12})");
    // Version 11 lies beside version 12 with other text, so a loader that picked any file of the
    // right key would show "old".
    WriteTable("locale11", LocaleTable("old"));
    WriteTable("locale12", LocaleTable("new"));
    Database::Load(nullptr);
    EXPECT_EQ(Locale::Get("GREETING", ELanguage::En), "new");
}

// The text "twelve" gives version 0, so locale0 is read and locale12 is left alone.
TEST_F(DatabaseTest, AVersionThatIsNotANumberReadsAsZero) {
    WriteVersions(R"({"locale": "twelve"})");
    WriteTable("locale0", LocaleTable("zero"));
    WriteTable("locale12", LocaleTable("twelve"));
    Database::Load(nullptr);
    EXPECT_EQ(Locale::Get("GREETING", ELanguage::En), "zero");
}

TEST_F(DatabaseTest, AfterCompletionLoadAnswersAtOnceWithoutReading) {
    WriteVersions(R"({"locale": 1})");
    WriteTable("locale1", LocaleTable("first"));
    Database::Load(nullptr);
    StepFrame();
    ASSERT_TRUE(ServerStatic::initialized);

    // The file now has another key in row 1. If the second Load read it, the row would say OTHER
    // instead of GREETING.
    WriteTable("locale1", R"([{"id": 1, "key": "OTHER"}])");
    Database::Load(answers.Listener());
    EXPECT_EQ(answers.results, std::vector<bool>{true});
    EXPECT_EQ(ServerStatic::Get<Locale>(1)->key, "GREETING");
    // The immediate answer must also cope with a null listener.
    Database::Load(nullptr);
}

TEST_F(DatabaseTest, ASecondLoadBeforeCompletionParsesAgainAndEachCallbackAnswersOnce) {
    WriteVersions(R"({"locale": 1})");
    WriteTable("locale1", LocaleTable("first"));
    Answers second;
    Database::Load(answers.Listener());
    // The file changes between the two calls, and the row id changes from 1 to 2, so the keys
    // below show which text was parsed last.
    WriteTable("locale1", R"([{"id": 2, "key": "GREETING", "en": "second"}])");
    Database::Load(second.Listener());
    EXPECT_EQ(ServerStatic::GetKeys<Locale>(), std::vector<int>{2});

    // Two frames, so that a callback answering twice would show up in the results.
    StepFrame();
    StepFrame();
    EXPECT_EQ(answers.results, std::vector<bool>{true});
    EXPECT_EQ(second.results, std::vector<bool>{true});
}

// Each table gets one row with a value of its own, so a key sent to the wrong table leaves the
// right one without the expected value.
TEST_F(DatabaseTest, DispatchesEveryTableKeyToItsTable) {
    WriteVersions(R"({"systems": 1, "locale": 1, "game_systems": 1, "bread_level": 1,
                      "daily_bonus": 1, "point_balance": 1, "daily_shop": 1})");
    WriteTable("systems1", R"([{"id": 8, "key": "AD_ID_BANNER_AOS", "value": "banner"}])");
    WriteTable("locale1", LocaleTable("hi"));
    WriteTable("game_systems1", R"([{"id": 23, "key": "CONTINUE_COST", "value": "100"}])");
    WriteTable("bread_level1", R"([{"id": 1, "score": 10}])");
    WriteTable("daily_bonus1", R"([{"id": 1, "cnt": 100, "probability": 1}])");
    WriteTable("point_balance1", R"([{"id": 1, "point": 300}])");
    WriteTable("daily_shop1", R"([{"id": 1, "cost_factor": 40}])");
    Database::Load(nullptr);

    using namespace Server::Static;
    EXPECT_EQ(Systems::Get(Systems::ID::AD_ID_BANNER_AOS), "banner");
    EXPECT_EQ(Locale::Get("GREETING", ELanguage::En), "hi");
    EXPECT_EQ(GameSystems::Get(GameSystems::ID::CONTINUE_COST), "100");
    ASSERT_NE(BreadLevel::Get(1), nullptr);
    EXPECT_EQ(BreadLevel::Get(1)->score, 10);
    // The only row has probability 1 and so takes the whole draw, which makes both random calls
    // return it.
    ASSERT_NE(DailyBonus::GetTodayReward(), nullptr);
    EXPECT_EQ(DailyBonus::GetTodayReward()->cnt, 100);
    ASSERT_NE(PointBalance::Get(1), nullptr);
    EXPECT_EQ(PointBalance::Get(1)->point, 300);
    ASSERT_NE(DailyShop::Get(1), nullptr);
    EXPECT_EQ(DailyShop::Get(1)->cost_factor, 40);
}

// The plain Database fills systems and locale only. The game tables, bread_level among them, need
// the MVDatabase used by the other tests.
TEST_F(DatabaseTest, TheShellLoaderFillsOnlyTheShellTables) {
    // A new scene sets aside the MVDatabase that the fixture created, so the Database added next
    // becomes the loader.
    platform::testing::SceneFixture freshScene;
    platform::GameObject::Create("Database")->AddComponent<Database>();
    WriteVersions(R"({"systems": 1, "bread_level": 1})");
    WriteTable("systems1", R"([{"id": 17, "key": "INIT_CASH", "value": "0"}])");
    WriteTable("bread_level1", R"([{"id": 1, "score": 10}])");
    Database::Load(nullptr);
    EXPECT_EQ(ServerStatic::GetKeys<Systems>(), std::vector<int>{17});
    EXPECT_TRUE(ServerStatic::GetKeys<Server::Static::BreadLevel>().empty());
}

// Three kinds of trouble in one load: "unknown" has a file but no table to go to, systems1 is
// never written, and bread_level1 is an object instead of an array. The load still goes on to
// locale, last in the list, and answers true.
TEST_F(DatabaseTest, MissingOrBrokenTablesAndUnknownKeysDoNotStopTheRest) {
    WriteVersions(R"({"unknown": 1, "systems": 1, "bread_level": 1, "locale": 1})");
    WriteTable("unknown1", "[]");
    WriteTable("bread_level1", "{}");
    WriteTable("locale1", LocaleTable("hi"));
    Database::Load(answers.Listener());
    StepFrame();

    EXPECT_TRUE(log.Has(LogType::Error, "!!!"));
    EXPECT_TRUE(ServerStatic::GetKeys<Systems>().empty());
    EXPECT_EQ(Locale::Get("GREETING", ELanguage::En), "hi");
    EXPECT_EQ(answers.results, std::vector<bool>{true});
    EXPECT_TRUE(ServerStatic::initialized);
}

// A versions document that cannot be used gives false, but still one frame later as on success, so
// a start-up waiting for the callback is not left hanging.
TEST_F(DatabaseTest, AnUnusableVersionsDocumentStillAnswersTheStartUp) {
    const struct {
        const char* why;
        const char* versions;  // null: no versions resource at all
    } cases[] = {
        {"missing", nullptr},
        {"an array", R"(["locale"])"},
        {"not JSON", R"({"locale": )"},
        {"a number", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears the state of the case before, so the checks on rows and on initialized speak for
        // this case alone.
        ServerStatic::Reset();
        log.Clear();
        Answers answered;
        // Removes the document of the previous case, so that a null entry really means no
        // resource. Removing a file that does not exist is no error.
        resources.Remove("text/statics/versions.json");
        if (c.versions != nullptr)
            WriteVersions(c.versions);
        WriteTable("locale1", LocaleTable("hi"));

        Database::Load(answered.Listener());
        // locale1 is there to be read, but a table is loaded only when the versions document lists
        // it.
        EXPECT_TRUE(ServerStatic::GetKeys<Locale>().empty());
        EXPECT_EQ(log.Count(LogType::Error), 1);
        StepFrame();
        EXPECT_EQ(answered.results, std::vector<bool>{false});
        EXPECT_FALSE(ServerStatic::initialized);
        EXPECT_TRUE(Database::singleton->staticVersionSet.empty());
    }

    // Not cached as done: the next load tries again.
    WriteVersions(R"({"locale": 1})");
    Database::Load(answers.Listener());
    StepFrame();
    EXPECT_EQ(answers.results, std::vector<bool>{true});
    EXPECT_EQ(Locale::Get("GREETING", ELanguage::En), "hi");
}

TEST_F(DatabaseTest, KeepsTheVersionsDocumentInItsOrder) {
    // Not alphabetical, so a map that sorts its keys would be caught.
    WriteVersions(R"({"systems": "3", "locale": 2, "bread_level": 1})");
    // None of the listed tables has a file here; the document is kept all the same, and only its
    // key order matters to this test.
    Database::Load(nullptr);
    ASSERT_NE(Database::singleton, nullptr);
    std::vector<std::string> keys;
    for (const auto& [key, version] : Database::singleton->staticVersionSet.items())
        keys.push_back(key);
    // A sorting map would give bread_level, locale, systems.
    EXPECT_EQ(keys, (std::vector<std::string>{"systems", "locale", "bread_level"}));
}

TEST_F(DatabaseTest, WithoutALoaderComponentTheCallerIsToldAtOnce) {
    // The new scene has no loader, whatever the fixture created before.
    platform::testing::SceneFixture emptyScene;
    EXPECT_EQ(Database::singleton, nullptr);
    WriteVersions(R"({"locale": 1})");
    // No StepFrame follows: with no component the false answer comes inside the call, with one
    // error logged.
    Database::Load(answers.Listener());
    EXPECT_EQ(answers.results, std::vector<bool>{false});
    EXPECT_EQ(log.Count(LogType::Error), 1);
    Database::Load(nullptr);
}

// The singleton is still set here, but its object is inactive. The answer has to be false inside
// the call instead of being put off to a later frame.
TEST_F(DatabaseTest, AnInactiveLoaderDoesNotLeaveTheCallerWaiting) {
    Database::singleton->gameObject().SetActive(false);
    WriteVersions(R"({"locale": 1})");
    Database::Load(answers.Listener());
    EXPECT_EQ(answers.results, std::vector<bool>{false});
}

}  // namespace
