#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace platform {

// A routine is a coroutine that the frame loop resumes across frames. Write it as a
// function returning Routine that co_awaits NextFrame(), WaitForSeconds(s),
// WaitForSecondsRealtime(s), WaitUntil(pred) or another Routine (run it, wait for its end).
// Start it on a component (Component::StartRoutine); its first step runs at once.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Wait {
        enum class Kind { None, NextFrame, ScaledTime, Realtime, Until, Child };
        Kind kind = Kind::None;
        double until = 0.0;
        long long afterFrame = 0;
        std::function<bool()> predicate;
        Handle child;
    };

    struct promise_type {
        Wait wait;
        bool failed = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Reported to the log (and so to crash reporting); the routine ends there.
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs its first step now and resumes the caller when it ends.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

    // Resumes `h` (and its innermost awaited child) when its wait is over.
    // Returns true when `h` has finished.
    static bool Advance(Handle h);
    // Runs the first step of a new routine.
    static bool Begin(Handle h);

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return child.Done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
    return ChildAwaiter{std::move(*this)};
}

struct WaitAwaiter {
    Routine::Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Resume on the next frame.
WaitAwaiter NextFrame();
// Resume once `seconds` of scaled game time have passed (at the earliest next frame).
WaitAwaiter WaitForSeconds(float seconds);
// As WaitForSeconds, on real time, which no time scale or pause changes.
WaitAwaiter WaitForSecondsRealtime(float seconds);
// Resume on the first frame, from the next one on, at which `predicate` is true.
WaitAwaiter WaitUntil(std::function<bool()> predicate);

}  // namespace platform
