#include "sim/job_pool.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

namespace {

// A hung worker fails the test in bounded time instead of holding the program.
constexpr int PATIENCE = 30;

using Sim::JobPool;

std::string Lines(int k) {
    return "session " + std::to_string(k) + " a\nsession " + std::to_string(k) + " b\n";
}

TEST(JobPool, WritesSessionsInTheirOrderWhicheverEndsFirst) {
    for (int jobs : {1, 3, 8}) {
        SCOPED_TRACE(std::to_string(jobs) + " workers");
        std::ostringstream out;
        std::string error;
        // The early sessions take longest, so the later ones come back first.
        const bool whole = JobPool::Run(
            7, jobs,
            [](int k, bool&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5 * (7 - k)));
                return Lines(k);
            },
            out, error, PATIENCE);
        EXPECT_TRUE(whole) << error;
        std::string expected;
        for (int k = 0; k < 7; ++k)
            expected += Lines(k);
        EXPECT_EQ(out.str(), expected);
    }
}

TEST(JobPool, AFailedSessionOrALostWorkerFailsTheRun) {
    struct Case {
        const char* name;
        JobPool::Session session;
        int sessionsOut;
    };
    const Case cases[] = {
        {"a session that says it failed",
         [](int k, bool& whole) {
             whole = k != 2;
             return Lines(k);
         },
         5},
        {"a worker that dies in a session",
         [](int k, bool&) {
             if (k == 2)
                 ::_exit(3);
             return Lines(k);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        std::string error;
        EXPECT_FALSE(JobPool::Run(5, 2, c.session, out, error, PATIENCE));
        EXPECT_FALSE(error.empty());
        std::string expected;
        for (int k = 0; k < c.sessionsOut; ++k)
            expected += Lines(k);
        EXPECT_EQ(out.str(), expected) << "the sessions before the loss, in order";
    }
}

// A run killed from outside takes its workers with it. The worker holds the write end of a
// pipe, so the pipe's end of file says it is gone; on its own it would play on for 20 s.
TEST(JobPool, WorkersDieWithAKilledRun) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        ::close(fds[0]);
        std::ostringstream out;
        std::string error;
        JobPool::Run(
            1, 2,
            [fd = fds[1]](int k, bool&) {
                (void)!::write(fd, "r", 1);
                ::sleep(20);
                return Lines(k);
            },
            out, error);
        ::_exit(0);
    }
    ::close(fds[1]);
    pollfd watch{fds[0], POLLIN, 0};
    char byte = 0;
    ASSERT_EQ(::poll(&watch, 1, 10000), 1) << "the worker never started";
    ASSERT_EQ(::read(fds[0], &byte, 1), 1);
    ::kill(run, SIGKILL);
    ::waitpid(run, nullptr, 0);
    EXPECT_EQ(::poll(&watch, 1, 5000), 1) << "the worker outlived its run";
    EXPECT_EQ(::read(fds[0], &byte, 1), 0);
    ::close(fds[0]);
}

}  // namespace
