/*
 * Runs queued jobs on a fixed set of threads. One mutex guards the queue and the count of running
 * jobs. One condition variable serves both the workers waiting for a job and WaitIdle waiting for
 * none, which is why it is signalled with notify_all. Jobs run with the mutex released, so they
 * may call Submit themselves.
 */
#include "platform/services/cloud/http_pool.h"

namespace platform {

HttpPool::HttpPool(std::size_t workers) {
    for (std::size_t i = 0; i < workers; ++i)
        workers_.emplace_back([this] { Work(); });
}

HttpPool::~HttpPool() {
    Stop();
}

void HttpPool::Submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    changed_.notify_all();
    // A pool already stopped has no workers: the job is cancelled at once, here.
    if (stop_.load()) {
        std::unique_lock lock(mutex_);
        while (!queue_.empty()) {
            // Popped under the lock, so a worker still draining the queue cannot take the same
            // job.
            auto next = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            next(stop_);
            lock.lock();
        }
    }
}

std::size_t HttpPool::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

bool HttpPool::WaitIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return queue_.empty() && running_ == 0; });
}

void HttpPool::Stop() {
    // Raised under the lock: a worker between its check and its wait would sleep through it.
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (auto& worker : workers_) {
        if (worker.joinable())
            worker.join();
    }
    workers_.clear();
}

void HttpPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_.load() || !queue_.empty(); });
        // Empty here means stopped; while jobs remain, a stopped pool goes on taking them.
        if (queue_.empty())
            return;
        auto job = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        job(stop_);
        // What the job captured is freed before it stops counting as running, so it is gone once
        // WaitIdle returns true.
        job = nullptr;
        lock.lock();
        --running_;
        changed_.notify_all();
    }
}

}  // namespace platform
