// Simulated players against two cloud servers over one store, on loopback: each signs up,
// then writes weekly bests and now and then reads the week's top 300. Prints acknowledged
// writes per second, the top-300 read's p50 and p99, and the errors.
//
//   cloud_load [--store postgres://...] [--seconds 5] [--players 64] [--servers 2]
//
// Without --store both servers share one SQLite file in a temporary folder.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "server/lib/cloud_server.h"
#include "server/lib/server_clock.h"
#include "server/lib/sqlite_storage.h"
#include "server/postgres/postgres_storage.h"

namespace {

using Steady = std::chrono::steady_clock;
// The Sunday before 2027-01-05, the moment main pins every server's clock to, so the key does not
// depend on the day of the run.
constexpr const char* WEEK = "01-03-2027";
// One read of the top 300 for this many writes: a start reads it, each round may write.
constexpr int WRITES_PER_READ = 10;

// Shared by all player threads. The counters are atomic and need no lock; the vector and the map
// are changed only under the mutex. main reads them without it once the threads are joined.
struct Totals {
    std::atomic<long> writes{0}, reads{0}, errors{0};
    std::mutex mutex;
    std::vector<double> readMs;
    std::map<int, long> errorStatuses;
};

// The body of one player's thread. A failed sign-up ends the player, while a later failure is
// counted and the loop goes on. The deadline is checked only between requests, so the last one may
// finish after it.
void Play(int port, Steady::time_point until, Totals& totals) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_read_timeout(10);
    // Status 0 stands for a request that got no HTTP answer at all.
    const auto fail = [&](int status) {
        ++totals.errors;
        std::lock_guard lock(totals.mutex);
        ++totals.errorStatuses[status];
    };
    const auto signup = client.Post("/auth/v1/signup", "{}", "application/json");
    if (!signup || signup->status != 200)
        return fail(signup ? signup->status : 0);
    const auto user = nlohmann::json::parse(signup->body);
    const std::string uid = user["localId"], token = user["idToken"];
    const std::string entry = "/ranking/" + std::string(WEEK) + "/" + uid + ".json?auth=" + token;
    const std::string top =
        "/ranking/" + std::string(WEEK) + ".json?orderBy=%22score%22&limitToLast=300&auth=" + token;
    // Kept per thread and merged once at the end, so that players do not wait for each other's
    // lock while they are measuring.
    std::vector<double> readMs;
    for (long score = 1; Steady::now() < until; ++score) {
        // Passes 1 to 9 write and pass 10 reads, so nine writes go with each read, and the scores
        // 10, 20 and so on are never sent.
        if (score % WRITES_PER_READ == 0) {
            const auto start = Steady::now();
            const auto answer = client.Get(top);
            // A failed read leaves before its time is stored, so the percentiles describe
            // successful reads only.
            if (!answer || answer->status != 200) {
                fail(answer ? answer->status : 0);
                continue;
            }
            readMs.push_back(
                std::chrono::duration<double, std::milli>(Steady::now() - start).count());
            ++totals.reads;
            continue;
        }
        // The score is the pass number, so each write a player sends is higher than the one
        // before.
        const nlohmann::json best = {
            {"id", ""}, {"rank", 0}, {"displayName", "p"}, {"score", score}};
        const auto answer = client.Put(entry, best.dump(), "application/json");
        if (answer && answer->status == 200)
            ++totals.writes;
        else
            fail(answer ? answer->status : 0);
    }
    std::lock_guard lock(totals.mutex);
    totals.readMs.insert(totals.readMs.end(), readMs.begin(), readMs.end());
}

// The first match wins. The loop stops one short of the end, so a flag given last without a value
// yields the fallback.
std::string Flag(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name)
            return argv[i + 1];
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    platform::Log::SetEchoToStderr(false);
    const std::string store = Flag(argc, argv, "--store", "");
    // atoi gives 0 for text that is no number, and the lower bound lifts that to 1. For the server
    // count this also matters because it is a divisor further down.
    const int seconds = std::max(1, std::atoi(Flag(argc, argv, "--seconds", "5").c_str()));
    const int players = std::max(1, std::atoi(Flag(argc, argv, "--players", "64").c_str()));
    const int count = std::max(1, std::atoi(Flag(argc, argv, "--servers", "2").c_str()));
    const auto root = std::filesystem::temp_directory_path() /
                      ("morvale-cloud-load-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::vector<std::unique_ptr<cloudserver::CloudServer>> servers;
    for (int i = 0; i < count; ++i) {
        const auto dir = root / std::to_string(i);
        std::filesystem::create_directories(dir);
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before its permissions are set and the server starts.
        std::ofstream(dir / "settings.json")
            << R"({"token_secret":"a-load-test-secret-long-enough","signups_per_minute":0,)"
               R"("writes_per_minute_per_user":0,"writes_per_minute_per_address":0})";
        std::filesystem::permissions(
            dir / "settings.json",
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        cloudserver::CloudServer::Options options;
        options.dataDir = dir.string();
        options.clock = cloudserver::ServerClock::PinnedAt(
            *cloudserver::ServerClock::Parse("2027-01-05 12:00:00"));
        // 64 players on 2 servers give 64 / 2 + 4 = 36 threads. The spare four also cover the
        // division's remainder: 5 players on 2 servers give 6 threads, and the busier server has 3
        // players.
        options.requestThreads = static_cast<std::size_t>(players / count + 4);
        options.tokenSecret = "the-secret-every-server-shares";
        const auto shared = (root / "cloud.db").string();
        // Both strings are captured by value because the options, and this function with them, are
        // handed on beyond this pass of the loop. The SQLite path lies in the root, not in the
        // server's own folder, which is what makes the servers share it.
        options.openStorage = [store, shared](std::string& error) {
            return store.empty()
                       ? std::unique_ptr<cloudserver::Storage>(
                             cloudserver::SqliteStorage::Open(shared, error))
                       : std::unique_ptr<cloudserver::Storage>(
                             cloudserver::PostgresStorage::Open({store, 4, 16, {}}, error));
        };
        servers.push_back(std::make_unique<cloudserver::CloudServer>(options));
        std::string error;
        if (!servers.back()->Start(error)) {
            std::fprintf(stderr, "cloud_load: %s\n", error.c_str());
            return 1;
        }
    }
    Totals totals;
    const auto start = Steady::now();
    // One deadline for everybody, set before the first thread exists, so a thread that starts late
    // plays for less time.
    const auto until = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    // Players are dealt out in turn: with 2 servers, player 5 goes to server 1.
    for (int i = 0; i < players; ++i)
        threads.emplace_back(Play, servers[static_cast<std::size_t>(i % count)]->port(), until,
                             std::ref(totals));
    for (auto& thread : threads)
        thread.join();
    // Taken after the last join, so requests that ran past the deadline are divided by the time
    // they really took.
    const double elapsed = std::chrono::duration<double>(Steady::now() - start).count();
    auto& ms = totals.readMs;
    std::sort(ms.begin(), ms.end());
    // With 250 reads, 0.99 gives index 247. The bound keeps the index inside the list, and an
    // empty list reports 0.
    const auto at = [&](double q) {
        return ms.empty() ? 0.0
                          : ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
    };
    std::printf("%d players, %d servers over %s, %.1f s\n", players, count,
                store.empty() ? "one SQLite file" : "PostgreSQL", elapsed);
    std::printf("acknowledged writes: %ld (%.0f/s)\n", totals.writes.load(),
                totals.writes / elapsed);
    std::printf("top-300 reads: %ld, p50 %.2f ms, p99 %.2f ms\n", totals.reads.load(), at(0.5),
                at(0.99));
    std::printf("errors: %ld", totals.errors.load());
    for (const auto& [status, n] : totals.errorStatuses)
        std::printf(" (%ld of status %d)", n, status);
    std::printf("\n");
    // The servers are destroyed first, since their data folders lie under the root removed next.
    servers.clear();
    std::filesystem::remove_all(root);
    return totals.errors == 0 ? 0 : 1;
}
