#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Worker threads hand their completions to the main thread here; the frame loop drains the
// queue once per frame, after input and before routines.
class MainThreadQueue {
public:
    static void Post(std::function<void()> task);
    // Runs every task posted before the call; tasks posted while draining wait a frame.
    static void Drain();
    static size_t Pending();
    // Drops every pending task without running it, as a fresh process starts.
    static void Clear();

private:
    static std::mutex& Mutex();
    static std::vector<std::function<void()>>& Tasks();
};

}  // namespace platform
