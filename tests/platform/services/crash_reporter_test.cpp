/*
 * Four threads send log and exception reports at once while the main thread keeps reading the
 * list. Afterwards the list in memory and the lines of the file are each counted into a map keyed
 * by kind and text, and both maps must equal the expected one. A lost, doubled or altered report
 * therefore shows up as a difference. The reporter is used through static calls, so its folder is
 * set and its state reset before the first thread starts.
 */
#include "platform/services/crash_reporter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/folders.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int THREADS = 4;
constexpr int REPORTS_PER_THREAD = 100;

TEST(CrashReporter, ReportsFromManyThreadsAreKeptWholeAndOnce) {
    fs::path dir = fs::temp_directory_path() / ("morvale-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Folders::SetPersistentDataPath(dir.string());
    CrashReporter::Reset();

    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t) {
        workers.emplace_back([t, &finished] {
            for (int i = 0; i < REPORTS_PER_THREAD; ++i) {
                std::string text = "t" + std::to_string(t) + "-" + std::to_string(i);
                // Even numbers become logs and odd ones exceptions, 50 of each per thread; the
                // expected map below repeats this rule.
                i % 2 == 0 ? CrashReporter::Log(text) : CrashReporter::LogException(text);
            }
            ++finished;
        });
    }
    // The main thread reads while they write, as a report screen would.
    size_t seen = 0;
    while (finished < THREADS)
        seen = std::max(seen, CrashReporter::Reports().size());
    for (std::thread& worker : workers)
        worker.join();

    std::map<std::string, int> listed, filed;
    for (const CrashReporter::Report& report : CrashReporter::Reports())
        ++listed[report.kind + " " + report.text];
    std::ifstream in(CrashReporter::FilePath());
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a broken line gives a discarded value, so the assertion can
        // print it.
        auto json = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << "a torn line: " << line;
        ++filed[json["kind"].get<std::string>() + " " + json["text"].get<std::string>()];
    }
    std::map<std::string, int> expected;
    for (int t = 0; t < THREADS; ++t) {
        for (int i = 0; i < REPORTS_PER_THREAD; ++i)
            ++expected[(i % 2 == 0 ? "log t" : "exception t") + std::to_string(t) + "-" +
                       std::to_string(i)];
    }
    // 4 threads times 100 reports make 400 distinct keys, the most a read could have met.
    EXPECT_LE(seen, expected.size());
    EXPECT_TRUE(listed == expected) << listed.size() << " distinct reports listed";
    EXPECT_TRUE(filed == expected) << filed.size() << " distinct reports in the file";
    CrashReporter::Reset();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace platform
