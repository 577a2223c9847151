#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/app_common.h"
#include "platform/core/clock.h"
#include "round_scenario.h"
#include "server/lib/cloud_server.h"
#include "server/lib/db_path.h"
#include "server/lib/storage.h"

namespace {

constexpr const char* WEEK = "01-03-2027";

// Two players, each with a data folder of their own, on one cloud server on 127.0.0.1 whose
// clock the scenario sets beside the game's.
class RankingScenario : public scenario::RoundScenario {
protected:
    void SetUp() override {
        serverDir = std::filesystem::temp_directory_path() /
                    ("morvale-ranking-server-" + std::to_string(::getpid()));
        std::filesystem::remove_all(serverDir);
        SetServerClock("2027-01-06 10:00:00");
        cloudserver::CloudServer::Options options;
        options.dataDir = serverDir.string();
        options.requestThreads = 2;
        options.clock = [this] {
            return std::chrono::system_clock::time_point(
                std::chrono::seconds(serverSeconds.load()));
        };
        server = std::make_unique<cloudserver::CloudServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        RoundScenario::SetUp();
    }
    void TearDown() override {
        RoundScenario::TearDown();
        server.reset();
        std::filesystem::remove_all(serverDir);
    }
    void Configure(platform::Options& options) override {
        options.dataDir = (dir / player).string();
        options.cacheDir = (dir / (player + "-cache")).string();
        options.cloudUrl = server->RootUrl();
    }
    void SetServerClock(const std::string& utc) {
        serverSeconds =
            platform::Clock::ParseIso(utc)->time_since_epoch() / std::chrono::seconds(1);
    }
    // `name`'s game started on its own folder at `clock`, the server's clock the same in UTC.
    void Start(const std::string& name, const std::string& clock) {
        player = name;
        SetServerClock(clock);
        Relaunch();
        ASSERT_TRUE(Run("ad nofill\nseed 7\nclock " + clock + "\nwait 2\n")) << driver->error();
    }
    // The lobby asks a nameless player for a name before it shows the leaderboard.
    void EnterName(const std::string& name) {
        ASSERT_TRUE(
            Run("tap Leaderboard\nwait 0.5\n"
                "expect popups == [\"PopupRankingName\"]\n"
                "compose " +
                name.substr(0, 3) +
                "\n"
                "text " +
                name +
                "\n"
                "key enter\nwait 0.5\n"
                "expect popups == []\n"
                "expect user.user_name == " +
                name + "\n"))
            << driver->error();
    }
    // A round of `sorts` sorted pieces to its result screen, which sends the score.
    int PlayARound(int sorts) {
        EXPECT_TRUE(Run("call InGame.Engine.PlayGame\n")) << driver->error();
        EXPECT_EQ(Sort(sorts, 2000), sorts);
        EXPECT_TRUE(
            Run("wait 75\ntap PopupStageFail/Card/Close\nwait 1\n"
                "call MetaGame.PopupStageClear.Show\nwait 6\n"))
            << driver->error();
        return Section("user")["best_score"].get<int>();
    }
    // The names on the leaderboard as the dump lists them.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        const nlohmann::json ranking = Section("ranking");
        for (const auto& entry : ranking["list"])
            names.push_back(entry["displayName"].get<std::string>());
        return names;
    }
    nlohmann::json Stored(const std::string& uid) {
        return server->storage().Read(cloudserver::DbPath({"ranking", WEEK, uid}));
    }

    std::filesystem::path serverDir;
    std::atomic<long long> serverSeconds{0};
    std::unique_ptr<cloudserver::CloudServer> server;
    std::string player = "first";
};

TEST_F(RankingScenario, TwoPlayersMeetOnTheLeaderboardTheNextDayAndInTheHallOfFame) {
    Start("a", "2027-01-06 10:00:00");
    EnterName("Alice");
    const int alice = PlayARound(12);
    const std::string aliceId = App::AppCommon::CLOUD_UID();
    ASSERT_GT(alice, 0);
    EXPECT_EQ(Stored(aliceId)["score"], alice);
    EXPECT_TRUE(Names().empty()) << "her entry comes with the next read of the list";

    Start("b", "2027-01-06 11:00:00");
    EnterName("빵순이");
    EXPECT_EQ(Names(), std::vector<std::string>{"Alice"}) << "read at the first start";
    const int bread = PlayARound(6);
    const std::string breadId = App::AppCommon::CLOUD_UID();
    ASSERT_NE(breadId, aliceId);
    EXPECT_EQ(Stored(breadId)["score"], bread);

    // The same day's start uses the device's copy; the next day's reads the server again.
    Start("a", "2027-01-06 12:00:00");
    EXPECT_TRUE(Names().empty());
    Start("a", "2027-01-07 10:00:00");
    const auto both = alice >= bread ? std::vector<std::string>{"Alice", "빵순이"}
                                     : std::vector<std::string>{"빵순이", "Alice"};
    EXPECT_EQ(Names(), both);
    ASSERT_TRUE(Run("tap Leaderboard\nwait 0.5\nexpect popups == [\"PopupLeaderBoard\"]\n"))
        << driver->error();
    Start("b", "2027-01-07 11:00:00");
    EXPECT_EQ(Names(), both);

    // Past Sunday noon in UTC the week has ended everywhere: the first request publishes it.
    Start("b", "2027-01-10 13:00:00");
    ASSERT_TRUE(
        Run("call Rankings.PopupHallOfFame.Show\nwait 1\n"
            "expect ranking.hallOfFame.week == " +
            std::string(WEEK) +
            "\n"
            "expect objects.PopupHallOfFame/Card/Week.text == 01-03-2027 ~ 01-09-2027\n"))
        << driver->error();
    const auto first = Section("ranking")["hallOfFame"];
    EXPECT_EQ(first["loaded"][WEEK], 2) << first.dump();
    const std::string top = alice >= bread ? "Alice" : "빵순이";
    ASSERT_TRUE(
        Run("expect objects.PopupHallOfFame/Card/Places/Place1/Rank.text contains " + top + "\n"))
        << driver->error();
}

}  // namespace
