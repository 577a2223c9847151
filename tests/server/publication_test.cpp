/*
 * Checks how the scores of a week become its hall of fame under /last_ranking once the week has
 * ended. Tests fill the running week through the storage or by a player's PUT, then move a manual
 * clock past the end; a request or a server start after that publishes the week. The operator's
 * command line works on the same data folder and can publish a week by hand. Servers in a test
 * share the folder and the clock value kept in the fixture.
 */
#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/cli/cloud_cli.h"
#include "server_fixture.h"

namespace cloudtest {
namespace {

// The week 01-03-2027 ends everywhere on Sunday 10 January 2027 at 12:00 UTC.
class ServerPublication : public ServerFixture {
protected:
    // The week just before WEEK; no test writes a score to it, so it stands for a finished week
    // without entries.
    static constexpr const char* LAST_WEEK = "12-27-2026";

    // Gives the raw answer, for tests that expect a 404 or compare the exact text; Published below
    // expects a 200 and parses it.
    httplib::Result HallOfFame(const std::string& week = WEEK) {
        return Get("/last_ranking/" + week + ".json");
    }
    nlohmann::json Published(const std::string& week = WEEK) {
        const auto answer = HallOfFame(week);
        EXPECT_EQ(answer->status, 200) << answer->body;
        return nlohmann::json::parse(answer->body);
    }
    // Entries straight into the storage: u0 … u<n-1>, scores 10, 20, 30 …
    void FillWeek(int entries) {
        // The PUT below replaces the whole week, so FillWeek has to run before a player adds an
        // entry of his own.
        nlohmann::json week;
        for (int i = 0; i < entries; ++i)
            week["u" + std::to_string(i)] = nlohmann::json::parse(Entry("p", (i + 1) * 10));
        server->storage().Put(cloudserver::DbPath({"ranking", WEEK}), week);
    }
    int Cli(std::vector<std::string> args) {
        // The option goes right after the command, which is one word for publish-week and two
        // otherwise: user delete UID becomes user delete --data DIR UID. The list must not be
        // empty, since args[0] is read unchecked.
        args.insert(args.begin() + (args[0] == "publish-week" ? 1 : 2), {"--data", dir.string()});
        // Emptied before each run, so out and err hold the text of the latest command alone.
        out.str("");
        err.str("");
        return cloudserver::CloudCli::Run(args, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(ServerPublication, AWeekIsPublishedAtTheFirstRequestAfterItHasEndedEverywhere) {
    Start("", ManualClock("2027-01-10 11:59:59"));
    FillWeek(350);
    const auto player = SignUp();
    // The score 3495 falls between 3500 of u349 and 3490 of u348, so the player must come out
    // second.
    ASSERT_EQ(Put("/ranking/" + std::string(WEEK) + "/" + player.uid + ".json", Entry("빵집", 3495),
                  player.idToken)
                  ->status,
              200);
    struct Row {
        const char* why;
        const char* utc;
        int status;
    };
    const Row rows[] = {
        {"still Saturday at UTC-12", "2027-01-10 11:59:59", 404},
        {"Sunday everywhere", "2027-01-10 12:00:00", 200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        SetClock(row.utc);
        // No other call triggers the publication: one second later the same GET finds the week
        // finished and answers 200.
        EXPECT_EQ(HallOfFame()->status, row.status);
    }

    const auto published = Published();
    ASSERT_EQ(published.size(), 300u) << "the top 300 of 351 entries";
    // One slot more than there are places, so that a rank is its own index; slot 0 stays null. A
    // missing or doubled rank leaves a null slot, on which at("score") below throws.
    std::vector<nlohmann::json> byRank(301);
    for (const auto& [uid, entry] : published.items())
        byRank.at(entry.at("rank").get<std::size_t>()) = entry;
    EXPECT_EQ(byRank[1], nlohmann::json::parse(R"({"id":"","rank":1,"displayName":"p",
                                                   "score":3500})"));
    EXPECT_EQ(published.at(player.uid),
              nlohmann::json::parse(R"({"id":"","rank":2,"displayName":"빵집","score":3495})"));
    // From rank 3 on the score is 3500 - 10 * (rank - 2), which gives 520 for rank 300. The next
    // one, 510, belongs to u50.
    EXPECT_EQ(byRank[300].at("score"), 520) << "the 300th place";
    for (int rank = 2; rank <= 300; ++rank)
        EXPECT_LT(byRank[rank].at("score"), byRank[rank - 1].at("score")) << rank;
    EXPECT_FALSE(published.contains("u50")) << "score 510 is the 301st";

    const auto all = nlohmann::json::parse(Get("/last_ranking.json")->body);
    EXPECT_EQ(all, nlohmann::json({{WEEK, published}})) << "the empty week before it is {} alone";
    EXPECT_EQ(HallOfFame(LAST_WEEK)->body, "{}");

    // The week just ended still takes late scores, but its hall of fame is written once.
    ASSERT_EQ(Put("/ranking/" + std::string(WEEK) + "/" + player.uid + ".json", Entry("빵집", 9999),
                  player.idToken)
                  ->status,
              200);
    EXPECT_EQ(Published(), published);
}

TEST_F(ServerPublication, WeeksThatEndedWhileNoServerRanArePublishedAtTheNextStart) {
    Start("", ManualClock("2027-01-05 12:00:00"));
    const auto player = SignUp();
    ASSERT_EQ(Put("/ranking/" + std::string(WEEK) + "/" + player.uid + ".json", Entry("a", 70),
                  player.idToken)
                  ->status,
              200);
    // Only the server goes; the data folder stays, so the next start finds the score and has to
    // catch up on the weeks ended since.
    client.reset();
    server.reset();
    Start("", ManualClock("2027-01-31 12:00:00"));
    struct Row {
        const char* week;
        int status;
        const char* body;
    };
    // A null body means that only the status is compared.
    const Row rows[] = {
        {"12-20-2026", 404, nullptr},  // before the first start: no server saw it
        {LAST_WEEK, 200, "{}"},        // the oldest week writable at the first start
        {WEEK, 200, nullptr},         {"01-10-2027", 200, "{}"},
        {"01-17-2027", 200, "{}"},    {"01-24-2027", 200, "{}"},  // ended this very second
        {"01-31-2027", 404, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.week);
        const auto answer = HallOfFame(row.week);
        EXPECT_EQ(answer->status, row.status) << answer->body;
        if (row.body != nullptr) {
            EXPECT_EQ(answer->body, row.body);
        }
    }
    EXPECT_EQ(Published().at(player.uid).at("score"), 70);
}

TEST_F(ServerPublication, ServersRacingForAFinishedWeekPublishItOnce) {
    std::atomic<int> publications{0};
    // The server's log is how publications are counted, and the counter is atomic because server
    // threads may call it. It must be set before Start, which copies it into the options.
    log = [&publications](cloudserver::ServerLogLevel, std::string_view line) {
        if (line.rfind("published week " + std::string(WEEK), 0) == 0)
            ++publications;
    };
    Start("", ManualClock("2027-01-10 11:00:00"));
    FillWeek(20);
    cloudserver::CloudServer::Options options;
    options.dataDir = dir.string();
    // Both servers read the same manualNow, so one SetClock ends the week for both.
    options.clock = [this] { return manualNow.load(); };
    options.log = log;
    cloudserver::CloudServer second(options);
    std::string error;
    ASSERT_TRUE(second.Start(error)) << error;

    SetClock("2027-01-10 12:00:00");
    // Holds the threads back until all 16 exist, so that their requests reach the two servers
    // close together.
    std::atomic<bool> go{false};
    std::vector<std::thread> clients;
    // Sized beforehand: each thread writes only its own slot, and the slots are read after the
    // join, so no lock is needed.
    std::vector<std::string> answers(16);
    for (int i = 0; i < 16; ++i) {
        // i is captured by value, since the loop changes it while the threads run. Even ones ask
        // the first server, odd ones the second.
        clients.emplace_back([&, i] {
            httplib::Client http("127.0.0.1", i % 2 == 0 ? server->port() : second.port());
            while (!go)
                std::this_thread::yield();
            const auto answer = http.Get("/last_ranking/" + std::string(WEEK) + ".json");
            answers[i] = answer ? answer->body : "no answer";
        });
    }
    go = true;
    for (auto& thread : clients)
        thread.join();
    EXPECT_EQ(publications.load(), 1);
    for (const auto& answer : answers)
        EXPECT_EQ(answer, answers[0]);
    // Equal answers could also be equal failures, so one is checked for its 20 entries.
    EXPECT_EQ(nlohmann::json::parse(answers[0]).size(), 20u);
}

TEST_F(ServerPublication, TheOperatorPreviewsAWeekAndRepublishesAFinishedOne) {
    Start("", ManualClock("2027-01-08 12:00:00"));
    FillWeek(1);
    // The command takes its own clock, as it does not read the manual one; on 8 January the week
    // is still running.
    ASSERT_EQ(Cli({"publish-week", WEEK, "--clock", "2027-01-08 12:00:00"}), 0) << err.str();
    EXPECT_EQ(out.str(), "published 1 entries of 01-03-2027\n");
    EXPECT_EQ(Published().size(), 1u) << "a preview is readable at once";

    const auto late = SignUp();
    ASSERT_EQ(Put("/ranking/" + std::string(WEEK) + "/" + late.uid + ".json", Entry("b", 900),
                  late.idToken)
                  ->status,
              200);
    SetClock("2027-01-10 12:00:00");
    // The preview held u0 alone. At the end the week is ranked again, with 900 before 10.
    EXPECT_EQ(Published().at(late.uid).at("rank"), 1) << "the end replaces a preview";
    ASSERT_EQ(nlohmann::json::parse(Get("/last_ranking.json")->body)[WEEK].size(), 2u);

    ASSERT_EQ(Cli({"user", "delete", late.uid}), 0) << err.str();
    EXPECT_EQ(Get("/last_ranking.json")->body.find(late.uid), std::string::npos)
        << "all weeks are read again after a removal";
    // With one place to give, u0 gets it only because the deleted user's 900 no longer counts.
    ASSERT_EQ(Cli({"publish-week", WEEK, "--top", "1", "--clock", "2027-01-11 08:00:00"}), 0);
    EXPECT_EQ(nlohmann::json::parse(Get("/last_ranking.json")->body)[WEEK],
              nlohmann::json::parse(R"({"u0":{"id":"","rank":1,"displayName":"p","score":10}})"));

    // A Monday, a key without leading zeros, and a day that does not exist.
    for (const std::string bad : {"01-04-2027", "1-3-2027", "02-30-2027"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Cli({"publish-week", bad}), 1);
    }
}

}  // namespace
}  // namespace cloudtest
