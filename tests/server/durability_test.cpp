/*
 * Kills a server process in the middle of concurrent writes, starts it again on the same data
 * folder and checks that each write answered with 200 reads back with its value. Every writer
 * thread records acknowledgements in its own Writer, and the main thread reads those lists only
 * after joining the threads, so they need no lock. The folder lives through all runs, while each
 * run signs up new users.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server_process.h"

namespace {

using cloudtest::ServerProcess;

namespace fs = std::filesystem;

struct Writer {
    std::string uid;
    std::string token;
    std::vector<int> acknowledged;
};

// Uses EXPECT because gtest's ASSERT macros cannot return from a function that has a value to give
// back. With no answer, "{}" is parsed and both strings come out empty.
Writer SignUp(int port) {
    httplib::Client client("127.0.0.1", port);
    const auto answer = client.Post("/auth/v1/signup", "{}", "application/json");
    EXPECT_TRUE(answer && answer->status == 200);
    const auto json = nlohmann::json::parse(answer ? answer->body : "{}", nullptr, false);
    return {json.value("localId", ""), json.value("idToken", ""), {}};
}

// Each writer puts users/<uid>/w/<n> = n for n = 0, 1, 2 … and keeps the n the server
// acknowledged; the server is killed at a random moment, restarted, and every
// acknowledged write must be there. MORVALE_SOAK_RUNS raises the number of runs.
TEST(ServerDurability, EveryAcknowledgedWriteSurvivesAKill) {
    // The process id keeps test processes running side by side in separate folders.
    const fs::path data =
        fs::temp_directory_path() / ("morvale-kill-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // The writers outpace any per-user bound; this test counts what survives, not what is
    // let through.
    fs::create_directories(data);
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the server starts.
    std::ofstream(data / "settings.json")
        << R"({"token_secret":"a-test-secret-of-enough-length","writes_per_minute_per_user":0,)"
           R"("writes_per_minute_per_address":0})";
    fs::permissions(data / "settings.json", fs::perms::owner_read | fs::perms::owner_write);
    const char* soak = std::getenv("MORVALE_SOAK_RUNS");
    // Unset gives 3 runs and "20" gives 20; "abc" makes atoi return 0, which max lifts to 1, so at
    // least one run takes place.
    const int runs = soak != nullptr ? std::max(1, std::atoi(soak)) : 3;
    constexpr int WRITERS = 6;
    std::mt19937 random(std::random_device{}());
    long checked = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::vector<Writer> writers;
        auto server = std::make_unique<ServerProcess>(data.string());
        ASSERT_GT(server->port(), 0);
        for (int i = 0; i < WRITERS; ++i)
            writers.push_back(SignUp(server->port()));
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        // The threads keep references into writers, so the vector has to be complete before the
        // first one starts: a later push_back could move its elements.
        for (auto& writer : writers) {
            threads.emplace_back([&writer, &stop, port = server->port()] {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(2);
                // Bounded: a run's writers stop at the kill or after 2,000 writes.
                for (int n = 0; !stop && n < 2000; ++n) {
                    const auto path = "/users/" + writer.uid + "/w/" + std::to_string(n) +
                                      ".json?auth=" + writer.token;
                    const auto answer = client.Put(path, std::to_string(n), "application/json");
                    // A write without an answer may or may not have been stored, so it is not
                    // recorded and nothing is expected of it.
                    if (!answer)
                        break;
                    if (answer->status == 200)
                        writer.acknowledged.push_back(n);
                }
            });
        }
        // Waits 50 to 399 ms, as the remainder is 0 to 349.
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 350));
        // The kill comes before stop is set, so that writes are still under way when the process
        // dies.
        server->Kill();
        stop = true;
        for (auto& thread : threads)
            thread.join();

        // make_unique starts the new process before the old ServerProcess object is destroyed, so
        // the old process has to be killed first.
        server = std::make_unique<ServerProcess>(data.string());
        ASSERT_GT(server->port(), 0);
        httplib::Client client("127.0.0.1", server->port());
        for (const auto& writer : writers) {
            const auto answer = client.Get("/users/" + writer.uid + "/w.json?auth=" + writer.token);
            ASSERT_TRUE(answer);
            ASSERT_EQ(answer->status, 200) << answer->body;
            const auto stored = nlohmann::json::parse(answer->body);
            for (const int n : writer.acknowledged) {
                const auto key = std::to_string(n);
                // The numbered children may come back as an array, with n as the index, or as an
                // object keyed by "n". The size is tested first because indexing a const array
                // past its end is undefined. Null is neither form, so an acknowledged write then
                // counts as lost.
                const bool present =
                    stored.is_array()
                        ? n < static_cast<int>(stored.size()) && stored[n] == n
                        : stored.is_object() && stored.contains(key) && stored[key] == n;
                ASSERT_TRUE(present)
                    << "acknowledged write " << n << " of " << writer.uid << " is lost";
                ++checked;
            }
        }
        server->Kill();
    }
    std::printf("kill test: %d runs, %ld acknowledged writes checked\n", runs, checked);
    RecordProperty("runs", runs);
    RecordProperty("acknowledged_writes_checked", static_cast<int>(checked));
    // Without this, a test in which no write was ever acknowledged would pass with nothing
    // checked.
    EXPECT_GT(checked, 0);
    fs::remove_all(data);
}

}  // namespace
