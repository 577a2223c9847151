#include "platform/services/cloud/http_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace platform {
namespace {

// A hung Stop would hang the whole test program, so the pools are stopped on a thread of
// their own and a stuck one is left behind as a failure instead.
bool FinishesWithin(std::chrono::seconds limit, std::function<void()> work) {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread([done, work = std::move(work)] {
        work();
        done->set_value();
    }).detach();
    return finished.wait_for(limit) == std::future_status::ready;
}

TEST(HttpPool, StopRightAfterTheWorkersStartNeverMissesTheirWakeUp) {
    const bool finished = FinishesWithin(std::chrono::seconds(60), [] {
        for (int round = 0; round < 2000; ++round) {
            HttpPool pool(4);
            pool.Stop();
        }
    });
    EXPECT_TRUE(finished) << "a worker slept through Stop";
}

}  // namespace
}  // namespace platform
