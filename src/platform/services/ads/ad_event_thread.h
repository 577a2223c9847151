#pragma once

#include <functional>
#include <thread>

namespace platform {

// The thread a phone ads SDK raises its rewarded-video events on. Run hands a task to it and
// returns once the task has run, so an event lands in the frame that raised it (scripts stay
// repeatable) while its handlers really run off the main thread: they may only set what the
// main thread polls.
class AdEventThread {
public:
    // Started on first use and joined when the program ends.
    static void Run(std::function<void()> task);
    // The event thread's id (starting it).
    static std::thread::id Id();
};

}  // namespace platform
