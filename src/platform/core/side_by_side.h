#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

// Runs work(0) .. work(count - 1) on up to `maxThreads` threads, the calling one among them,
// and returns when all are done. When no thread can be had, the calling one does it all.
// `work` must be safe to run for different indices at once.
inline void RunSideBySide(std::size_t count, unsigned maxThreads,
                          const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    auto drain = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>(count, std::min(cores, maxThreads));
    std::vector<std::jthread> helpers;
    if (threads > 1)
        helpers.reserve(threads - 1);
    try {
        while (helpers.size() + 1 < threads)
            helpers.emplace_back(drain);
    } catch (const std::system_error&) {
        // Fewer helpers than hoped: the ones started and this thread share the rest.
    }
    drain();
}

}  // namespace platform
