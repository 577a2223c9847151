/*
 * Checks that the log delivers each line exactly once under concurrent writers, and that the
 * stderr level filters nothing but stderr. The fixture opens a fresh log file for each test. In
 * the thread test, workers log while one steady subscriber listens and short-lived ones come and
 * go; each subscriber records into its own Tally. Once the workers are joined, the file and the
 * tallies are compared with the messages that ExpectedMessages computes from the same constants.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/reset_registry.h"
#include "platform/core/stderr_capture.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int THREADS = 4;
constexpr int LINES_PER_THREAD = 300;
constexpr int ECHO_EVERY = 25;
// Each visitor's Tally is kept until the final checks, so this bounds the memory a slow run can
// use.
constexpr size_t MAX_VISITORS = 20000;
// One deadline ends the waiting loops, so a deadlock turns into a reported failure instead of a
// hang.
constexpr auto DEADLINE = std::chrono::seconds(20);

// What one subscriber received, and whether it was ever called by two threads at once or
// after its Unsubscribe had returned.
struct Tally {
    std::mutex mutex;
    std::vector<std::string> lines;
    // The thread now inside Receive; a default-constructed id means nobody is.
    std::atomic<std::thread::id> occupant{};
    std::atomic<int> overlaps{0};
    // Cleared by the test only once Unsubscribe has returned, so a call that reads false here came
    // too late.
    std::atomic<bool> subscribed{true};
    std::atomic<int> lateCalls{0};

    void Receive(const LogLine& line) {
        std::thread::id self = std::this_thread::get_id();
        // The exchange marks this thread as inside and tells who was there before, in one atomic
        // step. Finding its own id would mean a nested call on the same thread, which is allowed;
        // only another thread's id counts as an overlap.
        std::thread::id before = occupant.exchange(self);
        if (before != std::thread::id() && before != self)
            ++overlaps;
        if (!subscribed)
            ++lateCalls;
        // Lines that do not belong to this test are left out, so they cannot upset the counts.
        if (line.message.starts_with("mt ")) {
            std::lock_guard lock(mutex);
            lines.push_back(line.message);
        }
        // Yielding while still marked as inside gives other threads a chance to enter, which makes
        // a missing lock far more likely to show.
        std::this_thread::yield();
        // Puts back the earlier occupant instead of clearing it, so an outer call on this thread
        // stays marked after a nested one returns.
        occupant.store(before);
    }
};

std::string WorkerLine(int thread, int index) {
    return "mt w" + std::to_string(thread) + "-" + std::to_string(index);
}

// Reads the number after the first dash: "mt w2-75" gives 75. The line must contain a dash, so the
// caller checks for the "mt w" prefix first.
int IndexOf(const std::string& workerLine) {
    return std::atoi(workerLine.c_str() + workerLine.find('-') + 1);
}

// Every line the run must leave, with how often: each worker line, and the echo the
// logging subscriber writes for every ECHO_EVERY-th of them.
std::map<std::string, int> ExpectedMessages() {
    std::map<std::string, int> expected;
    for (int t = 0; t < THREADS; ++t) {
        for (int i = 0; i < LINES_PER_THREAD; ++i) {
            ++expected[WorkerLine(t, i)];
            // Indexes 0, 25, ... 275 are echoed, 12 per thread. With 4 threads of 300 lines that
            // makes 1200 worker lines and 48 echoes. substr(3) drops "mt ", so "mt w1-50" is
            // echoed as "mt echo w1-50".
            if (i % ECHO_EVERY == 0)
                ++expected["mt echo " + WorkerLine(t, i).substr(3)];
        }
    }
    return expected;
}

std::map<std::string, int> Count(const std::vector<std::string>& messages) {
    std::map<std::string, int> counts;
    for (const std::string& message : messages)
        ++counts[message];
    return counts;
}

// Up to five messages whose count differs, for a short failure message.
std::vector<std::string> Differences(const std::map<std::string, int>& got,
                                     const std::map<std::string, int>& want) {
    std::vector<std::string> out;
    std::set<std::string> keys;
    for (const auto& [message, count] : got)
        keys.insert(message);
    for (const auto& [message, count] : want)
        keys.insert(message);
    for (const std::string& key : keys) {
        // A message absent from one side counts as 0 there, so lost lines and unexpected ones both
        // show up.
        int a = got.contains(key) ? got.at(key) : 0;
        int b = want.contains(key) ? want.at(key) : 0;
        if (a != b && out.size() < 5)
            out.push_back(key + ": " + std::to_string(a) + " times, not " + std::to_string(b));
    }
    return out;
}

// The messages of the file's lines; a line of any other shape is kept whole, so it shows.
std::vector<std::string> FileMessages(const fs::path& path) {
    std::vector<std::string> messages;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // Only the two tags the workers produce are stripped. A debug line keeps its "[debug] "
        // tag, which the stderr level test relies on when it counts them.
        for (const char* prefix : {"[log] ", "[warning] "}) {
            if (line.starts_with(prefix)) {
                line.erase(0, std::string_view(prefix).size());
                break;
            }
        }
        messages.push_back(line);
    }
    return messages;
}

class LogThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetRegistry::ResetAll();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::SetEchoToStderr(false);
        ASSERT_TRUE(Log::OpenFile(file_.string()));
    }
    void TearDown() override {
        Log::CloseFile();
        Log::SetEchoToStderr(true);
        fs::remove_all(dir_);
    }

    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path dir_ = fs::temp_directory_path() / ("morvale-log-" + std::to_string(::getpid()));
    fs::path file_ = dir_ / "morvale.log";
};

TEST_F(LogThreadsTest, LinesFromManyThreadsArriveOnceWhileSubscribersComeAndGo) {
    // Subscribed throughout, and logging from inside its own call now and then.
    Tally steady;
    Log::SubscriptionId steadyId = Log::Subscribe([&steady](const LogLine& line) {
        steady.Receive(line);
        // An echo begins with "mt e", so it fails this check and is not echoed again; the
        // recursion ends after one level.
        if (line.message.starts_with("mt w") && IndexOf(line.message) % ECHO_EVERY == 0)
            Log::Info("mt echo " + line.message.substr(3));
    });

    std::atomic<int> finished{0};
    // Halfway through, the workers wait for a few visitors to have come and gone, so even a
    // machine that runs them to the end in one slice sees subscribers change mid-stream.
    std::atomic<int> visits{0};
    const auto deadline = std::chrono::steady_clock::now() + DEADLINE;
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t) {
        workers.emplace_back([t, &finished, &visits, deadline] {
            for (int i = 0; i < LINES_PER_THREAD; ++i) {
                // At index 150 each worker waits for two completed visits, or for the deadline.
                while (i == LINES_PER_THREAD / 2 && visits < 2 &&
                       std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
                if (i % 2 == 0) {
                    Log::Info(WorkerLine(t, i));
                } else {
                    Log::Warning(WorkerLine(t, i));
                }
            }
            ++finished;
        });
    }
    std::vector<std::unique_ptr<Tally>> visitors;
    while (finished < THREADS && visitors.size() < MAX_VISITORS &&
           std::chrono::steady_clock::now() < deadline) {
        // The Tally lives on the heap because the callback keeps its address while the vector may
        // grow and move its elements. It also outlives the subscription, so a late call can still
        // be counted.
        auto& tally = visitors.emplace_back(std::make_unique<Tally>());
        Log::SubscriptionId id = Log::Subscribe(
            [visitor = tally.get()](const LogLine& line) { visitor->Receive(line); });
        std::this_thread::yield();
        Log::Unsubscribe(id);
        // This must follow Unsubscribe: cleared any earlier, a legitimate call still in progress
        // would be counted as late.
        tally->subscribed = false;
        ++visits;
    }
    // The visitor loop may also end at MAX_VISITORS, with workers still running.
    while (finished < THREADS && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (finished < THREADS) {
        ADD_FAILURE() << "the logging threads did not finish: a deadlock";
        // Leaving the test would destroy joinable threads, which ends the process through
        // std::terminate anyway.
        std::abort();  // they cannot be joined
    }
    for (std::thread& worker : workers)
        worker.join();
    // After the joins no worker can log any more, so the steady tally is complete and can be read
    // without its mutex.
    Log::Unsubscribe(steadyId);

    const std::map<std::string, int> expected = ExpectedMessages();
    std::vector<std::string> file = FileMessages(file_);
    EXPECT_EQ(Differences(Count(file), expected), std::vector<std::string>{})
        << "the file has every line once, whole";
    // Compares whole sequences, so order counts here, while the check above compares only how
    // often each message occurs.
    EXPECT_TRUE(steady.lines == file) << "a subscriber sees the file's order";
    EXPECT_EQ(steady.overlaps, 0);
    EXPECT_GT(visitors.size(), 1u);
    int overlaps = 0, lateCalls = 0, strayOrRepeated = 0;
    for (const auto& visitor : visitors) {
        overlaps += visitor->overlaps;
        lateCalls += visitor->lateCalls;
        // A visitor sees just part of the stream, so missing lines are fine; an unknown message or
        // a second copy is not.
        for (const auto& [message, count] : Count(visitor->lines))
            strayOrRepeated += !expected.contains(message) || count != 1;
    }
    EXPECT_EQ(overlaps, 0) << "subscribers never run on two threads at once";
    EXPECT_EQ(lateCalls, 0) << "no call after Unsubscribe returned";
    EXPECT_EQ(strayOrRepeated, 0) << "a passing subscriber gets each line at most once";
}

// stderr shows the lines at its level and above; the file and subscribers get every line,
// libraries' debug chatter included, whatever stderr shows.
TEST_F(LogThreadsTest, StderrShowsOnlyItsLevelWhileTheFileKeepsEveryLine) {
    struct Case {
        LogType level;
        const char* stderrText;
    };
    const Case cases[] = {
        {LogType::Debug, "[debug] d\n[log] i\n[warning] w\n[error] e\n"},
        {LogType::Log, "[log] i\n[warning] w\n[error] e\n"},
        {LogType::Warning, "[warning] w\n[error] e\n"},
    };
    // The fixture turned the echo off, and without it no level would show anything.
    Log::SetEchoToStderr(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(Log::TypeName(c.level));
        std::vector<LogType> seen;
        auto id = Log::Subscribe([&](const LogLine& line) { seen.push_back(line.type); });
        Log::SetStderrLevel(c.level);
        std::string shown;
        {
            testing::StderrCapture capture;
            Log::Debug("d");
            Log::Info("i");
            Log::Warning("w");
            Log::Error("e");
            shown = capture.Text();
        }
        // Puts back the level before the checks, so neither the next case nor a later test
        // inherits this one.
        Log::SetStderrLevel(LogType::Log);
        Log::Unsubscribe(id);
        EXPECT_EQ(shown, c.stderrText);
        EXPECT_EQ(seen, (std::vector<LogType>{LogType::Debug, LogType::Log, LogType::Warning,
                                              LogType::Error}));
    }
    Log::SetEchoToStderr(false);
    std::vector<std::string> file = FileMessages(file_);
    // One debug line per case, including the two whose level hides it from stderr.
    EXPECT_EQ(std::count(file.begin(), file.end(), "[debug] d"), 3);
}

}  // namespace
}  // namespace platform
