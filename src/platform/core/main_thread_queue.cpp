/*
 * Collects tasks from any thread and runs them in posting order on the thread that calls Drain.
 * One mutex guards the list, and Reset of the platform stage empties it through Clear.
 */
#include "platform/core/main_thread_queue.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/reset_registry.h"

namespace platform {
namespace {

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "MainThreadQueue", &MainThreadQueue::Clear);

}  // namespace

std::mutex& MainThreadQueue::Mutex() {
    // Built on first use, so it is ready whichever file's static setup runs first.
    static std::mutex mutex;
    return mutex;
}

std::vector<std::function<void()>>& MainThreadQueue::Tasks() {
    static std::vector<std::function<void()>> tasks;
    return tasks;
}

void MainThreadQueue::Post(std::function<void()> task) {
    std::lock_guard lock(Mutex());
    Tasks().push_back(std::move(task));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        // The lock covers only the swap: a task may call Post, which would deadlock on this
        // non-recursive mutex if it were still held.
        std::lock_guard lock(Mutex());
        batch.swap(Tasks());
    }
    for (auto& task : batch) {
        // A task that throws a standard exception is logged and the rest of the batch still runs.
        try {
            task();
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "main-thread task");
        }
    }
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(Mutex());
    Tasks().clear();
}

size_t MainThreadQueue::Pending() {
    std::lock_guard lock(Mutex());
    return Tasks().size();
}

}  // namespace platform
