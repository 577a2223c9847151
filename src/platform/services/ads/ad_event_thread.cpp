#include "platform/services/ads/ad_event_thread.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/core/log.h"

namespace platform {
namespace {

class Worker {
public:
    Worker() : thread_([this] { Loop(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Run(std::function<void()> task) {
        std::unique_lock lock(mutex_);
        // One caller at a time: the main thread is the only one, but a stray second caller
        // must not overwrite a task in flight.
        idle_.wait(lock, [this] { return !task_; });
        task_ = std::move(task);
        const std::uint64_t ticket = ++submitted_;
        wake_.notify_all();
        idle_.wait(lock, [this, ticket] { return finished_ >= ticket; });
    }

    std::thread::id id() const { return thread_.get_id(); }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || task_; });
            if (!task_)
                return;
            std::function<void()> task = std::move(task_);
            task_ = nullptr;
            lock.unlock();
            try {
                task();
            } catch (const std::exception& e) {
                Log::Error(std::string("Ads: an event handler threw: ") + e.what());
            } catch (...) {
                Log::Error("Ads: an event handler threw");
            }
            lock.lock();
            ++finished_;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::function<void()> task_;
    std::uint64_t submitted_ = 0;
    std::uint64_t finished_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

std::unique_ptr<Worker>& Current() {
    static std::unique_ptr<Worker> worker;
    return worker;
}

// A forked child has its parent's worker object but not its thread, so a task handed to it
// would wait forever; the child starts a worker of its own. The inherited one is never
// destroyed, since joining a thread of another process cannot return.
Worker* inherited = nullptr;

void ForgetParentsWorker() {
    inherited = Current().release();
}

Worker& TheWorker() {
    static const int registered = ::pthread_atfork(nullptr, nullptr, ForgetParentsWorker);
    (void)registered;
    std::unique_ptr<Worker>& worker = Current();
    if (!worker)
        worker = std::make_unique<Worker>();
    return *worker;
}

}  // namespace

void AdEventThread::Run(std::function<void()> task) {
    if (task)
        TheWorker().Run(std::move(task));
}

std::thread::id AdEventThread::Id() {
    return TheWorker().id();
}

}  // namespace platform
