/*
 * Runs two servers against one temporary PostgreSQL and checks that they behave as one service:
 * users, tokens, writes and published weeks cross from one to the other, and acknowledged writes
 * outlive a database restart or a killed server. The fixture takes an emptied database before a
 * test; StartAll then builds the servers inside the test process and pairs them with clients by
 * index. The kill test starts separate processes instead. What the servers share is the store and
 * the token secret, while their data folders differ. The two load tests record acknowledged writes
 * per thread, join the threads, then read the values back and compare.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "postgres_instance.h"
#include "server/cli/cloud_cli.h"
#include "server/lib/cloud_server.h"
#include "server/lib/server_clock.h"
#include "server/postgres/postgres_storage.h"
#include "server_process.h"

namespace cloudtest {
namespace {

using nlohmann::json;
using Steady = std::chrono::steady_clock;

// Two servers over one PostgreSQL of the test's own, as two hosts behind a load balancer.
class PostgresCluster : public ::testing::Test {
protected:
    static constexpr int SERVERS = 2;

    // GTEST_SKIP and a failed ASSERT both return from here; gtest then leaves out the test body
    // but still runs TearDown, which finds the vectors empty.
    void SetUp() override {
        if (!PostgresInstance::BinDir())
            GTEST_SKIP() << "PostgreSQL's initdb and pg_ctl are not installed "
                            "(Debian's postgresql package); servers over PostgreSQL are not tested";
        std::string error;
        postgres = PostgresInstance::Fresh(error);
        ASSERT_NE(postgres, nullptr) << error;
    }
    // The order matters: the servers must be gone before the folders they were given are removed.
    void TearDown() override {
        clients.clear();
        servers.clear();
        for (const auto& dir : dirs)
            std::filesystem::remove_all(dir);
    }

    // The name is the same for the same process and index, so a second StartAll in one test gets
    // the folder wiped and made anew. Whatever survives such a restart must therefore come from
    // PostgreSQL. The path is then listed twice in `dirs`, which is harmless because remove_all
    // accepts a missing folder.
    std::filesystem::path DataDir(int i) {
        const auto dir =
            std::filesystem::temp_directory_path() /
            ("morvale-cluster-" + std::to_string(::getpid()) + "-" + std::to_string(i));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The writers here outpace any per-user bound; the folder's own secret is unused.
        std::ofstream(dir / "settings.json")
            << R"({"token_secret":"this-servers-own-secret","writes_per_minute_per_user":0,)"
               R"("writes_per_minute_per_address":0,"signups_per_minute":0})";
        // The temporary stream above is closed at the end of its statement, so the file is
        // complete by now. The call replaces the whole mode, leaving read and write for the owner
        // whatever the umask was.
        std::filesystem::permissions(
            dir / "settings.json",
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        dirs.push_back(dir);
        return dir;
    }

    // Appends to `servers` and `clients`, so a test that starts the servers a second time must
    // clear both first, or On(0) would still reach the old one. `utc` must be a time that
    // ServerClock::Parse accepts, since the result is dereferenced unchecked.
    void StartAll(const std::string& utc = "2027-01-05 12:00:00") {
        for (int i = 0; i < SERVERS; ++i) {
            const auto dir = DataDir(i);
            cloudserver::CloudServer::Options options;
            options.dataDir = dir.string();
            // Both servers get the same pinned time, so the week they consider current does not
            // depend on the day the test runs.
            options.clock =
                cloudserver::ServerClock::PinnedAt(*cloudserver::ServerClock::Parse(utc));
            options.tokenSecret = "the-secret-every-server-shares";
            // The URL is captured by value, so the callback holds its own copy and does not depend
            // on the fixture when the server calls it.
            options.openStorage = [url = postgres->Url()](std::string& error) {
                return std::unique_ptr<cloudserver::Storage>(
                    cloudserver::PostgresStorage::Open({url, 2, 8, {}}, error));
            };
            // Stored before Start, so that a server failing to start is still owned by the fixture
            // and destroyed in TearDown.
            servers.push_back(std::make_unique<cloudserver::CloudServer>(options));
            ASSERT_TRUE(servers.back()->Start(error)) << error;
            // The port is asked for after Start has succeeded. Client i always talks to server i,
            // which On relies on.
            clients.push_back(
                std::make_unique<httplib::Client>("127.0.0.1", servers.back()->port()));
            clients.back()->set_connection_timeout(5);
            clients.back()->set_read_timeout(5);
        }
    }

    httplib::Client& On(int server) { return *clients[static_cast<std::size_t>(server)]; }
    // A missing answer or a malformed body is reported without an exception: the parse runs in its
    // non-throwing mode, and "{}" stands in when no answer came.
    json SignUpOn(int server) {
        const auto answer = On(server).Post("/auth/v1/signup", "{}", "application/json");
        EXPECT_TRUE(answer && answer->status == 200);
        return json::parse(answer ? answer->body : "{}", nullptr, false);
    }
    // Runs the operator's command inside the test process. Anything on the error stream fails the
    // test, even with exit code 0. `out` is not cleared between calls, so it gathers the output of
    // successive commands.
    int Cli(std::vector<std::string> args, std::ostringstream& out) {
        std::ostringstream err;
        const int code = cloudserver::CloudCli::Run(args, out, err);
        EXPECT_EQ(err.str(), "");
        return code;
    }

    // Borrowed: Fresh hands out the program's one static instance, which outlives the tests, so
    // the fixture must not delete it.
    PostgresInstance* postgres = nullptr;
    std::string error;
    std::vector<std::filesystem::path> dirs;
    std::vector<std::unique_ptr<cloudserver::CloudServer>> servers;
    // Declared after `servers`, so the clients are destroyed first even without TearDown.
    std::vector<std::unique_ptr<httplib::Client>> clients;
};

// A user made on one server signs in, writes and reads on the other, and what the operator
// sets on the shared store reaches both.
TEST_F(PostgresCluster, EveryServerServesEveryUser) {
    StartAll();
    const auto me = SignUpOn(0);
    const std::string token = me["idToken"];
    const std::string node = "/users/" + std::string(me["localId"]) + ".json?auth=" + token;
    ASSERT_EQ(On(1).Put(node, R"({"name":"x"})", "application/json")->status, 200)
        << "a token of one server verifies on the other";
    // Reading on server 0 what server 1 stored shows that the write went through the shared store
    // and not just into the memory of one server.
    EXPECT_EQ(json::parse(On(0).Get(node)->body), json({{"name", "x"}}));
    const auto refreshed = On(1).Post(
        "/auth/v1/token", json({{"refreshToken", me["refreshToken"]}}).dump(), "application/json");
    EXPECT_EQ(refreshed->status, 200);

    std::ostringstream out;
    // The command is given the database URL and no server address, so both servers have to pick
    // the setting up from the store.
    ASSERT_EQ(Cli({"config", "set", "--store", postgres->Url(), "MODE", "on"}, out), 0);
    for (int server = 0; server < SERVERS; ++server) {
        SCOPED_TRACE(server);
        EXPECT_EQ(json::parse(On(server).Get("/config.json?auth=" + token)->body),
                  json({{"MODE", "on"}}));
    }
    ASSERT_EQ(Cli({"user", "delete", "--store", postgres->Url(), me["localId"]}, out), 0);
    // The other server hears of the removal; its cache of the account goes with it.
    int status = 0;
    // The removal reaches server 1 with a delay, so the read is repeated up to 50 times, 20 ms
    // apart, which gives it at least a second. Starting from status 0 guarantees a first read.
    for (int i = 0; i < 50 && status != 401; ++i) {
        status = On(1).Get(node)->status;
        if (status != 401)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(status, 401);
    // Fresh emptied the database before this test and its one user was just deleted, so the count
    // must be exactly zero.
    ASSERT_EQ(Cli({"stats", "--store", postgres->Url()}, out), 0);
    EXPECT_NE(out.str().find("users: 0"), std::string::npos) << out.str();
}

// Both servers start after the week's end everywhere and are asked at once: the week is
// published once, and both answer the same hall of fame.
TEST_F(PostgresCluster, AFinishedWeekIsPublishedOnceWhileServersRace) {
    // The default time, 5 January, lies inside the week that begins on 3 January, so the scores
    // below go into a week still running.
    StartAll();
    std::vector<json> users;
    for (int i = 0; i < 4; ++i) {
        users.push_back(SignUpOn(i % SERVERS));
        const std::string uid = users.back()["localId"];
        const auto entry =
            json({{"id", ""}, {"rank", 0}, {"displayName", "p" + std::to_string(i)}, {"score", i}});
        ASSERT_EQ(On(i % SERVERS)
                      .Put("/ranking/01-03-2027/" + uid +
                               ".json?auth=" + std::string(users.back()["idToken"]),
                           entry.dump(), "application/json")
                      ->status,
                  200);
    }
    // Both servers stop and their folders are wiped by the next StartAll, so the four scores can
    // reach the new servers through PostgreSQL alone.
    clients.clear();
    servers.clear();
    // The week from 3 January ends at midnight on 10 January. In the last time zone, UTC-12, that
    // is 12:00:00 UTC, so this is one second after the end everywhere.
    StartAll("2027-01-10 12:00:01");
    std::vector<std::thread> askers;
    // Six slots, sized before the threads start: askers 0, 2 and 4 go to server 0, askers 1, 3 and
    // 5 to server 1. Each thread writes its own slot, so no lock is needed.
    std::vector<std::string> answers(SERVERS * 3);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        askers.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", servers[i % SERVERS]->port());
            client.set_read_timeout(5);
            const auto answer = client.Get("/last_ranking/01-03-2027.json");
            // "failed" is not JSON, so it parses to a discarded value: the object check below
            // catches it in slot 0, the comparison in the other slots.
            answers[i] = answer && answer->status == 200 ? answer->body : "failed";
        });
    }
    for (auto& asker : askers)
        asker.join();
    const auto week = json::parse(answers[0], nullptr, false);
    ASSERT_TRUE(week.is_object()) << answers[0];
    EXPECT_EQ(week.size(), 4u);
    // Parsed values are compared rather than text, so a different order of keys would not count as
    // a different hall of fame.
    for (const auto& answer : answers)
        EXPECT_EQ(json::parse(answer, nullptr, false), week);
    const auto published = json::parse(On(1).Get("/last_ranking.json")->body, nullptr, false);
    EXPECT_EQ(published["01-03-2027"], week);
}

// PostgreSQL restarts under writes on both servers: meanwhile writes answer 503, after it
// they succeed again, and every acknowledged write is stored.
TEST_F(PostgresCluster, APostgresRestartFailsWritesMeanwhileAndLosesNone) {
    StartAll();
    // One thread owns a Writer until it is joined; the main thread reads the results after that,
    // so the fields need no lock.
    struct Writer {
        std::string uid, token;
        std::vector<int> acknowledged;
        int failed = 0;
        int afterRestart = 0;
    };
    // Filled completely before the threads start, because they keep references into the vector and
    // a later push_back could move its elements.
    std::vector<Writer> writers;
    for (int i = 0; i < 4; ++i) {
        const auto user = SignUpOn(i % SERVERS);
        writers.push_back({user["localId"], user["idToken"], {}, 0, 0});
    }
    std::atomic<bool> restarted{false};
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < writers.size(); ++w) {
        threads.emplace_back([&, w] {
            auto& writer = writers[w];
            httplib::Client client("127.0.0.1", servers[w % SERVERS]->port());
            client.set_read_timeout(5);
            const auto until = Steady::now() + std::chrono::seconds(20);
            // Bounded: 20 s, or 50 writes acknowledged after the restart.
            auto& after = writer.afterRestart;
            // `n` advances after a failure too, so a number is never sent twice and key "n7" can
            // come from one attempt only, with the value 7.
            for (int n = 0; after < 50 && Steady::now() < until; ++n) {
                const auto answer = client.Put("/users/" + writer.uid + "/w/n" + std::to_string(n) +
                                                   ".json?auth=" + writer.token,
                                               std::to_string(n), "application/json");
                const bool ok = answer && answer->status == 200;
                if (ok) {
                    writer.acknowledged.push_back(n);
                } else {
                    ++writer.failed;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    // A dropped connection gives no answer and is merely counted as failed; a
                    // server that does answer must say 503.
                    if (answer) {
                        EXPECT_EQ(answer->status, 503) << answer->body;
                    }
                }
                // The flag is read after the answer, so a write under way when the restart
                // finished counts as one after it.
                if (restarted && ok)
                    ++after;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // pg_ctl runs with -w and returns once PostgreSQL is up again, so the flag raised next marks a
    // database that takes connections.
    ASSERT_TRUE(postgres->Restart());
    restarted = true;
    for (auto& thread : threads)
        thread.join();
    long checked = 0, failed = 0;
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.uid);
        // A connection the restart closed under a request fails that request once.
        auto read = On(0).Get("/users/" + writer.uid + "/w.json?auth=" + writer.token);
        // Allows three more reads, for a 503 only. A request without an answer leaves the loop and
        // fails the assertion below.
        for (int retry = 0; retry < 3 && read && read->status == 503; ++retry)
            read = On(0).Get("/users/" + writer.uid + "/w.json?auth=" + writer.token);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->status, 200) << read->body;
        const auto stored = json::parse(read->body);
        for (const int n : writer.acknowledged)
            EXPECT_EQ(stored["n" + std::to_string(n)], n)
                << "acknowledged write " << n << " is lost";
        EXPECT_GT(writer.afterRestart, 0) << "writes succeed again after the restart";
        checked += static_cast<long>(writer.acknowledged.size());
        failed += writer.failed;
    }
    // The refusals are reported but not asserted, unlike the number of checked writes, which must
    // be above zero or the test would have proved nothing.
    std::printf("postgres restart: %ld acknowledged writes checked, %ld refused meanwhile\n",
                checked, failed);
    EXPECT_GT(checked, 0);
}

// One of two server processes is killed outright under writes: the other goes on serving
// every player, those of the dead one too, and no acknowledged write is lost.
TEST_F(PostgresCluster, AKilledServerLeavesTheOtherServingAndLosesNothing) {
    // Separate processes, because a server living inside the test process could not be killed
    // without ending the test. They are destroyed with this local vector, before TearDown removes
    // their folders.
    std::vector<std::unique_ptr<ServerProcess>> processes;
    for (int i = 0; i < SERVERS; ++i) {
        processes.push_back(std::make_unique<ServerProcess>(
            DataDir(i).string(), std::vector<std::string>{"--store", postgres->Url()},
            "the-secret-every-server-shares"));
        ASSERT_GT(processes.back()->port(), 0) << "server " << i << " did not start";
    }
    struct Writer {
        std::string uid, token;
        std::vector<int> acknowledged;
        int afterKill = 0;
    };
    std::vector<Writer> writers;
    for (int i = 0; i < 4; ++i) {
        httplib::Client client("127.0.0.1", processes[i % SERVERS]->port());
        const auto answer = client.Post("/auth/v1/signup", "{}", "application/json");
        ASSERT_TRUE(answer && answer->status == 200);
        const auto user = json::parse(answer->body);
        writers.push_back({user["localId"], user["idToken"], {}, 0});
    }
    std::atomic<bool> killed{false};
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < writers.size(); ++w) {
        threads.emplace_back([&, w] {
            auto& writer = writers[w];
            // The balancer's part: a server that does not answer is left for the other.
            std::size_t target = w % SERVERS;
            const auto until = Steady::now() + std::chrono::seconds(20);
            for (int n = 0; writer.afterKill < 50 && Steady::now() < until; ++n) {
                // A new client for each write, since `target` may have changed after the last one.
                httplib::Client client("127.0.0.1", processes[target]->port());
                client.set_connection_timeout(2);
                client.set_read_timeout(5);
                const auto answer = client.Put("/users/" + writer.uid + "/w/n" + std::to_string(n) +
                                                   ".json?auth=" + writer.token,
                                               std::to_string(n), "application/json");
                if (answer && answer->status == 200) {
                    writer.acknowledged.push_back(n);
                    // Adds at most one per write and the loop ends at 50, so the exact comparison
                    // with 50 below fails only if the 20 s ran out first.
                    writer.afterKill += killed ? 1 : 0;
                } else if (killed) {
                    // Failures before the kill do not move a writer. Writers 1 and 3 are on server
                    // 1 already; writers 0 and 2 change over at their first failure after the flag
                    // is up.
                    target = 1;
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Raised before the kill, so a writer whose request then fails already sees it and changes
    // over. Writes that server 0 still answers in between count as after the kill.
    killed = true;
    processes[0]->Kill();
    for (auto& thread : threads)
        thread.join();
    httplib::Client survivor("127.0.0.1", processes[1]->port());
    long checked = 0;
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.uid);
        EXPECT_EQ(writer.afterKill, 50) << "the other server kept serving this player";
        // Server 1 is asked for all writers, including writes that server 0 acknowledged before it
        // died; it can know those from the shared store alone.
        const auto stored = json::parse(
            survivor.Get("/users/" + writer.uid + "/w.json?auth=" + writer.token)->body);
        for (const int n : writer.acknowledged)
            EXPECT_EQ(stored["n" + std::to_string(n)], n)
                << "acknowledged write " << n << " is lost";
        checked += static_cast<long>(writer.acknowledged.size());
    }
    std::printf("server kill: %ld acknowledged writes checked\n", checked);
}

}  // namespace
}  // namespace cloudtest
