#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// A few worker threads that run the cloud client's jobs. A job gets the pool's stop flag:
// after Stop, running jobs see it within one poll and every queued job still runs once
// with the flag raised, so each request ends (cancelled) and calls back exactly once.
class HttpPool {
public:
    using Job = std::function<void(const std::atomic<bool>& stop)>;

    explicit HttpPool(std::size_t workers);
    ~HttpPool();
    HttpPool(const HttpPool&) = delete;
    HttpPool& operator=(const HttpPool&) = delete;

    void Submit(Job job);
    // Jobs queued or running.
    std::size_t Pending() const;
    // False when jobs are still pending after `timeout`.
    bool WaitIdle(std::chrono::milliseconds timeout) const;
    void Stop();

private:
    void Work();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Job> queue_;
    std::size_t running_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

}  // namespace platform
