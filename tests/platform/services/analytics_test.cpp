/*
 * Logs events and errors into a temporary folder, then reads the files back to check that every
 * entry became one JSON line, in order. The data path is set before either service is reset and
 * used.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/folders.h"
#include "platform/services/analytics.h"
#include "platform/services/crash_reporter.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A line that is not valid JSON makes parse throw, so a damaged file fails the test instead of
// being skipped over.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(Analytics, EventsAreKeptInOrderAndAppendedAsJsonLines) {
    fs::path dir = fs::temp_directory_path() / ("morvale-analytics-" + std::to_string(::getpid()));
    // The files are appended to, so leftovers of an earlier run would spoil the counts.
    fs::remove_all(dir);
    Folders::SetPersistentDataPath(dir.string());
    Analytics::Reset();
    Analytics::LogEvent("funnel_init_1");
    // The byte 0xff is not valid UTF-8, yet the event must still end up as a line that parses.
    Analytics::LogEvent("stage_clear", {{"score", 3120}, {"name", "\xff broken"}});

    ASSERT_EQ(Analytics::Events().size(), 2u);
    EXPECT_EQ(Analytics::ToJson()[1]["params"]["score"], 3120);
    auto lines = ReadLines(Analytics::FilePath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "funnel_init_1");
    EXPECT_EQ(lines[1]["params"]["score"], 3120);

    CrashReporter::Reset();
    CrashReporter::Log("error text");
    CrashReporter::LogException("error text");
    auto reports = ReadLines(CrashReporter::FilePath());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1]["kind"], "exception");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace platform
