/*
 * Runs the operator's commands inside the test process against the folder of a live server, then
 * checks the effects over HTTP, in the stored tree or in the printed text. Other tests look at the
 * settings file itself: its permissions, its secret across a restart and a malformed one. The
 * commands tried here exit with 0 on success, 2 when an argument is missing and 1 when the request
 * itself cannot be carried out.
 */
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "server/cli/cloud_cli.h"
#include "server_fixture.h"

namespace cloudtest {
namespace {

class ServerOperator : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Start();
    }
    // The command line as the operator types it, against the running server's folder.
    int Cli(std::vector<std::string> args) {
        // The --data option goes right after the command's words: {"config", "set", "K", "1"}
        // becomes {"config", "set", "--data", dir, "K", "1"}. A new one-word command must be added
        // to this test, or the option lands behind its first argument. A two-word command needs
        // both words present, or the insert position lies past the end.
        const bool oneWord = args[0] == "publish-week" || args[0] == "stats";
        args.insert(args.begin() + (oneWord ? 1 : 2), {"--data", dir.string()});
        // Each call starts with empty streams, so output has to be read before the next call.
        out.str("");
        err.str("");
        return cloudserver::CloudCli::Run(args, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(ServerOperator, ConfigValuesAreServedToSignedInPlayers) {
    const auto me = SignUp();
    EXPECT_EQ(Get("/config.json", me.idToken)->body, "null") << "nothing set yet";
    ASSERT_EQ(Cli({"config", "set", "NATIVE_AD_ACTIVATE", "1"}), 0) << err.str();
    ASSERT_EQ(Cli({"config", "set", "REDIRECT_URL_AOS", "https://example.org/x"}), 0);
    EXPECT_EQ(nlohmann::json::parse(Get("/config.json", me.idToken)->body),
              nlohmann::json(
                  {{"NATIVE_AD_ACTIVATE", "1"}, {"REDIRECT_URL_AOS", "https://example.org/x"}}));
    // A key with a dot is refused with 1, while a missing value is a usage error with 2.
    EXPECT_EQ(Cli({"config", "set", "bad.key", "1"}), 1);
    EXPECT_EQ(Cli({"config", "set", "ONLY_A_KEY"}), 2);
}

// The command is another writer on the same file: the server's next commit must not trip
// over a read it left open before the command wrote.
TEST_F(ServerOperator, WritesGoOnAfterACommandWroteBesideTheServer) {
    const auto me = SignUp();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each round puts the command's write between two writes by the server, and the second
        // server write is the one that would trip.
        ASSERT_EQ(Put("/users/" + me.uid + "/n.json", std::to_string(round), me.idToken)->status,
                  200);
        ASSERT_EQ(Cli({"config", "set", "ROUND", std::to_string(round)}), 0) << err.str();
        const auto answer = Put("/ranking/" + std::string(WEEK) + "/" + me.uid + ".json",
                                Entry("a", round), me.idToken);
        EXPECT_EQ(answer->status, 200) << answer->body;
    }
}

TEST_F(ServerOperator, PublishWeekRanksTheTopEntriesUnderLastRanking) {
    // Scores run from 10 for u1 to 50 for u5. They go straight into the storage, so no accounts or
    // tokens are needed.
    nlohmann::json week;
    for (int i = 1; i <= 5; ++i)
        week["u" + std::to_string(i)] = {
            {"id", ""}, {"rank", 0}, {"displayName", "p" + std::to_string(i)}, {"score", i * 10}};
    server->storage().Put(cloudserver::DbPath({"ranking", WEEK}), week);
    ASSERT_EQ(Cli({"publish-week", WEEK, "--top", "3"}), 0) << err.str();
    EXPECT_NE(out.str().find("published 3 entries"), std::string::npos) << out.str();
    const auto published =
        nlohmann::json::parse(Get("/last_ranking/" + std::string(WEEK) + ".json")->body);
    // The top three of five are u5, u4 and u3, ranked from 1 by falling score; u2 and u1 are left
    // out. The stored rank of 0 is replaced.
    EXPECT_EQ(published, nlohmann::json::parse(R"({
        "u5":{"id":"","rank":1,"displayName":"p5","score":50},
        "u4":{"id":"","rank":2,"displayName":"p4","score":40},
        "u3":{"id":"","rank":3,"displayName":"p3","score":30}})"));
    // Comparing the whole parent node shows that no other week was published along with it.
    EXPECT_EQ(nlohmann::json::parse(Get("/last_ranking.json")->body),
              nlohmann::json({{WEEK, published}}));
    // A date with the year first is not accepted as a week, unlike the form 12-27-2026 used below.
    EXPECT_EQ(Cli({"publish-week", "2027-01-03"}), 1);
}

TEST_F(ServerOperator, UserDeleteRemovesTheAccountAndEverythingItWrote) {
    const auto gone = SignUp();
    const auto stays = SignUp();
    // Both users write the same things, so the one who stays shows that the delete does not reach
    // too far.
    for (const auto& user : {gone, stays}) {
        Put("/users/" + user.uid + ".json", R"({"a":1})", user.idToken);
        Put("/ranking/" + std::string(WEEK) + "/" + user.uid + ".json", Entry("n", 5),
            user.idToken);
        Put("/ranking/12-27-2026/" + user.uid + ".json", Entry("n", 4), user.idToken);
    }
    // Published before the delete, so that the user also has a copy under last_ranking which must
    // go.
    ASSERT_EQ(Cli({"publish-week", "12-27-2026"}), 0);
    ASSERT_EQ(Cli({"user", "delete", gone.uid}), 0) << err.str();
    const auto tree = Tree();
    // Searching the whole dump finds the uid wherever it is left, as a key or inside a value.
    EXPECT_EQ(tree.dump().find(gone.uid), std::string::npos) << tree.dump();
    EXPECT_NE(tree.dump().find(stays.uid), std::string::npos);
    EXPECT_EQ(Put("/users/" + gone.uid + ".json", "1", gone.idToken)->status, 401)
        << "a deleted user's token is refused";
    const auto refresh =
        client->Post("/auth/v1/token", nlohmann::json({{"refreshToken", gone.refreshToken}}).dump(),
                     "application/json");
    EXPECT_EQ(refresh->status, 401);
    EXPECT_EQ(Cli({"user", "delete", gone.uid}), 1) << "no such user any more";
}

TEST_F(ServerOperator, TheSecretIsTheOwnersAndOutlivesARestart) {
    struct stat info {};
    ASSERT_EQ(::stat((dir / "settings.json").c_str(), &info), 0);
    // The mask drops the file type bits, leaving owner read and write. For the folder below, 077
    // picks the group's and others' bits, which must all be off.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    const auto me = SignUp();
    ::chmod((dir / "settings.json").c_str(), 0644);
    // The file is at 0644 now. This start has to keep the secret in it, or the token from before
    // would fail, and also set the mode back.
    Restart();
    EXPECT_EQ(Put("/users/" + me.uid + ".json", "1", me.idToken)->status, 200)
        << "tokens signed before the restart still hold";
    ASSERT_EQ(::stat((dir / "settings.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "a loosened settings file is tightened again";
}

TEST_F(ServerOperator, AMalformedSettingsFileStopsTheStartAndIsKept) {
    // The fixture's server is shut down before its settings are replaced; a second one is then
    // started by hand on the same folder so that its error text can be read.
    client.reset();
    server.reset();
    std::ofstream(dir / "settings.json") << R"({"token_secret":"short"})";
    cloudserver::CloudServer::Options options;
    options.dataDir = dir.string();
    cloudserver::CloudServer refused(options);
    std::string error;
    EXPECT_FALSE(refused.Start(error));
    EXPECT_NE(error.find("token_secret"), std::string::npos) << error;
    std::ifstream in(dir / "settings.json");
    // The same bytes read back show that the failed start did not put fresh settings over the
    // operator's file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), R"({"token_secret":"short"})");
}

// The health answer counts this server's acknowledged writes; stats adds the store's
// users and each week's entries, and the rate of every server it is pointed at.
TEST_F(ServerOperator, HealthAndStatsCountUsersEntriesAndWrites) {
    const auto me = SignUp();
    const auto other = SignUp();
    const std::string lastWeek = "12-27-2026";
    // Gives this week two entries and last week one, the counts that stats must print. Naming
    // std::pair in the first element fixes the type for the other two.
    for (const auto& [user, week] :
         {std::pair{me, std::string(WEEK)}, {other, std::string(WEEK)}, {me, lastWeek}}) {
        ASSERT_EQ(
            Put("/ranking/" + week + "/" + user.uid + ".json", Entry("n", 5), user.idToken)->status,
            200);
    }
    ASSERT_EQ(Put("/users/" + me.uid + "/x.json", "1", me.idToken)->status, 200);
    EXPECT_EQ(Put("/users/" + other.uid + "/x.json", "1", me.idToken)->status, 401);
    const auto health = Get("/health");
    ASSERT_EQ(health->status, 200);
    const auto json = nlohmann::json::parse(health->body);
    EXPECT_EQ(json["status"], "ok");
    // Three ranking entries and one user node make 4; the refused write and the two sign-ups are
    // not counted.
    EXPECT_EQ(json["writes"], 4) << "acknowledged writes only";

    ASSERT_EQ(Cli({"stats", "--servers", server->RootUrl()}), 0) << err.str();
    const auto text = out.str();
    for (const std::string& expected :
         {std::string("users: 2\n"), "week " + std::string(WEEK) + ": 2 entries\n",
          "week " + lastWeek + ": 1 entries\n", std::string("4 writes since its start")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    }
    EXPECT_EQ(Cli({"stats", "--servers", "http://127.0.0.1:1"}), 1) << "a server that is not there";
}

}  // namespace
}  // namespace cloudtest
