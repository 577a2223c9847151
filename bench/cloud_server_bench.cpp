// The cloud server on 127.0.0.1: acknowledged writes of ranking entries per second (each on
// disk before its answer) from 1 to 32 clients at once, and the latency of the top-300
// query of a week holding 1,000,000 entries. Traffic goes to the loopback only, and each
// benchmark runs a bounded number of requests.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/lib/cloud_server.h"
#include "server/lib/storage.h"

namespace {

// Writes go to one week and the top-300 query reads another, so the write benchmark does not
// change the million entries being queried.
constexpr const char* WEEK = "01-03-2027";
constexpr const char* FULL_WEEK = "12-27-2026";
constexpr int FULL_WEEK_ENTRIES = 1000000;

// Used as the body of a write over HTTP and, parsed back, as a value for the bulk fill, so both
// kinds of entry have the same shape.
std::string Entry(int score) {
    return nlohmann::json({{"id", ""}, {"rank", 0}, {"displayName", "빵집 주인"}, {"score", score}})
        .dump();
}

// One server for the whole program, in a data folder of its own.
class BenchServer {
public:
    // The server starts on the first call. Initialisation of a function's static is thread-safe,
    // so benchmark threads arriving together get the same running server.
    static BenchServer& Get() {
        static BenchServer server;
        return server;
    }
    int port() const { return server_->port(); }
    cloudserver::Storage& storage() { return server_->storage(); }

    struct User {
        std::string uid;
        std::string token;
    };
    // Only a failure in transport is tried again; an answer other than 200 is final. Failure comes
    // back as a User with an empty uid, which the caller must check.
    User SignUp() {
        httplib::Client client("127.0.0.1", port());
        auto answer = client.Post("/auth/v1/signup", "{}", "application/json");
        if (!answer)
            answer = client.Post("/auth/v1/signup", "{}", "application/json");
        if (!answer || answer->status != 200)
            return {};
        const auto json = nlohmann::json::parse(answer->body);
        return {json["localId"], json["idToken"]};
    }

    // The last week, filled once with a million entries of spread scores.
    void FillFullWeek() {
        // Held for the whole fill, so a second caller waits and then finds the week complete.
        std::lock_guard lock(mutex_);
        if (filled_)
            return;
        constexpr int CHUNK = 50000;
        // Twenty batches of 50,000. The inner loop does not check the total, so FULL_WEEK_ENTRIES
        // must stay a multiple of CHUNK.
        for (int start = 0; start < FULL_WEEK_ENTRIES; start += CHUNK) {
            std::vector<std::pair<cloudserver::DbPath, nlohmann::json>> values;
            for (int i = start; i < start + CHUNK; ++i) {
                // The LL keeps the product in 64 bits, as 999,999 * 7919 does not fit in an int.
                // Entry 1000 gets 7,919,000 % 5,000,000 = 2,919,000. 7919 shares no factor with
                // 5,000,000, so no two of the million scores are equal.
                values.emplace_back(
                    cloudserver::DbPath({"ranking", FULL_WEEK, "u" + std::to_string(i)}),
                    nlohmann::json::parse(Entry(static_cast<int>((i * 7919LL) % 5000000))));
            }
            // Goes straight to the server's storage, sparing a million HTTP requests.
            storage().PutAll(values);
        }
        filled_ = true;
    }

private:
    BenchServer() {
        dir_ = std::filesystem::temp_directory_path() /
               ("morvale-cloud-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // The temporary stream closes the file at the end of this statement, before the server is
        // started on the folder.
        std::ofstream(dir_ / "settings.json")
            << R"({"token_secret":"a-benchmark-secret-long-enough","signups_per_minute":0,)"
               R"("writes_per_minute_per_user":0,"writes_per_minute_per_address":0})";
        std::filesystem::permissions(
            dir_ / "settings.json",
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        cloudserver::CloudServer::Options options;
        options.dataDir = dir_.string();
        options.clock = cloudserver::ServerClock::PinnedAt(
            *cloudserver::ServerClock::Parse("2027-01-05 12:00:00"));
        server_ = std::make_unique<cloudserver::CloudServer>(options);
        std::string error;
        // Get() has no way to report failure, so a server that does not start ends the program.
        if (!server_->Start(error))
            std::abort();
    }
    ~BenchServer() {
        // The server goes before the folder it works in. The overload with an error code is used
        // because an exception leaving a destructor would terminate the program.
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
    std::unique_ptr<cloudserver::CloudServer> server_;
    std::mutex mutex_;
    bool filled_ = false;
};

// Each benchmark thread runs this whole function, with a user, a connection and an entry of its
// own, so the threads meet in the server and not on one path.
void BM_AcknowledgedWrites(benchmark::State& state) {
    auto& server = BenchServer::Get();
    const auto user = server.SignUp();
    if (user.uid.empty()) {
        state.SkipWithError("the sign-up was refused");
        return;
    }
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string path =
        "/ranking/" + std::string(WEEK) + "/" + user.uid + ".json?auth=" + user.token;
    int score = 0;
    long retried = 0;
    for (auto _ : state) {
        // Made once per iteration, so a resend repeats the same path and score. The time of a
        // resend counts towards its iteration.
        const auto body = Entry(++score);
        auto answer = client.Put(path, body, "application/json");
        // The server ends a kept-alive connection after a few requests; a write sent on it
        // as it closes fails in transport and is sent again on a new one, as any client would.
        if (!answer) {
            ++retried;
            answer = client.Put(path, body, "application/json");
        }
        if (!answer || answer->status != 200) {
            const std::string why = answer ? "status " + std::to_string(answer->status)
                                           : httplib::to_string(answer.error());
            state.SkipWithError(("a write was refused: " + why).c_str());
            break;
        }
    }
    // Each thread reports its own 300 iterations and the library adds them up: 32 threads make
    // 9,600 writes. The resent counter is summed the same way.
    state.SetItemsProcessed(state.iterations());
    state.counters["resent"] = benchmark::Counter(static_cast<double>(retried));
}
// Real time is needed because a client mostly waits for the server, which its own CPU time would
// not show.
BENCHMARK(BM_AcknowledgedWrites)
    ->Threads(1)
    ->Threads(8)
    ->Threads(32)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Top300OfAMillionEntryWeek(benchmark::State& state) {
    auto& server = BenchServer::Get();
    // Outside the loop, so the fill is not timed.
    server.FillFullWeek();
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(30);
    const std::string path =
        "/ranking/" + std::string(FULL_WEEK) + ".json?orderBy=%22score%22&limitToLast=300";
    std::vector<double> millis;
    for (auto _ : state) {
        // Each request is timed here because percentiles need the single values, not the mean the
        // library reports.
        const auto start = std::chrono::steady_clock::now();
        const auto answer = client.Get(path);
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        // Parsing comes after the latency is stored, so it is absent from the percentiles but
        // included in the library's own time per iteration.
        if (!answer || answer->status != 200 || nlohmann::json::parse(answer->body).size() != 300) {
            state.SkipWithError("the query did not answer 300 entries");
            break;
        }
    }
    std::sort(millis.begin(), millis.end());
    if (!millis.empty()) {
        state.counters["p50_ms"] = millis[millis.size() / 2];
        // Multiplied before dividing to stay in whole numbers: 300 samples give 300 * 99 / 100 =
        // index 297, and the median is index 150.
        state.counters["p99_ms"] = millis[std::min(millis.size() - 1, millis.size() * 99 / 100)];
    }
}
BENCHMARK(BM_Top300OfAMillionEntryWeek)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
