#include "platform/services/ads/ad_event_thread.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace platform {
namespace {

// A child forked after the event thread started (the simulator's workers are) still gets its
// events: it does not wait on the thread that stayed in the parent.
TEST(AdEventThread, RunsTasksInAProcessForkedAfterItStarted) {
    AdEventThread::Run([] {});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ran = false;
        AdEventThread::Run([&ran] { ran = std::this_thread::get_id() == AdEventThread::Id(); });
        ::_exit(ran ? 0 : 1);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "the child's task never ran";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace platform
