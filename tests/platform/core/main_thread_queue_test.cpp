/*
 * Checks that tasks posted to the queue wait for Drain, then run in posting order on the thread
 * that calls it. A task posted by a running task is left for the next Drain.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/main_thread_queue.h"

namespace platform {
namespace {

TEST(MainThreadQueue, WorkerCompletionsRunOnTheDrainingThreadInOrder) {
    // The queue is static, so tasks from earlier code are run off first.
    MainThreadQueue::Drain();
    std::vector<int> order;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> allOnMain = true;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            // `i` is copied because the loop variable is gone when the task runs.
            MainThreadQueue::Post([&, i] {
                order.push_back(i);
                if (std::this_thread::get_id() != mainThread) allOnMain = false;
            });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the frame drains the queue";
    MainThreadQueue::Drain();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(allOnMain);
}

TEST(MainThreadQueue, ATaskPostedWhileDrainingWaitsForTheNextDrain) {
    int runs = 0;
    MainThreadQueue::Post([&] {
        ++runs;
        MainThreadQueue::Post([&] { ++runs; });
    });
    MainThreadQueue::Drain();
    EXPECT_EQ(runs, 1);
    MainThreadQueue::Drain();
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace platform
