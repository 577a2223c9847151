/*
 * Steps coroutines across frames. A routine that suspends leaves a Wait in its promise, and
 * Advance() checks that wait once per call and resumes the routine when it is over. Awaited
 * routines form a chain through Wait::child, which Advance() follows down to the innermost one
 * before any caller moves on. Failure travels back up the same chain through the promise's failed
 * flag.
 */
#include "platform/core/routine.h"

#include <exception>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {

void Routine::promise_type::unhandled_exception() noexcept {
    failed = true;
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Exception(e.what(), "in a routine");
    } catch (...) {
        Log::Exception("unknown exception", "in a routine");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

// Returning false lets the parent carry on at once, because the child ended in its first step.
// Returning true suspends it with a wait that points at the child, whose frame this awaiter goes
// on owning.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    Handle h = child.handle_;
    if (Begin(h)) {
        // A child that failed takes its caller down with it, as a thrown error would.
        if (h.promise().failed)
            throw std::runtime_error("an awaited routine failed");
        return false;
    }
    auto& wait = parent.promise().wait;
    wait = {};
    wait.kind = Wait::Kind::Child;
    wait.child = h;
    return true;
}

bool Routine::Begin(Handle h) {
    h.resume();
    return h.done();
}

namespace {

// Sixty frames of 1/60 s add up to a hair under one second; that must still be one second.
constexpr double TIME_EPSILON = 1e-6;

bool Ready(const Routine::Wait& wait) {
    using Kind = Routine::Wait::Kind;
    switch (wait.kind) {
        case Kind::None:
            return true;
        case Kind::NextFrame:
            // The comparison is strict, so a wait begun in frame 10 ends in frame 11 at the
            // earliest, even for zero seconds or a predicate that is already true.
            return Time::FrameCount() > wait.afterFrame;
        case Kind::ScaledTime:
            return Time::FrameCount() > wait.afterFrame &&
                   Time::ScaledTime() + TIME_EPSILON >= wait.until;
        case Kind::Realtime:
            return Time::FrameCount() > wait.afterFrame &&
                   Time::RealtimeSinceStartup() + TIME_EPSILON >= wait.until;
        case Kind::Until:
            return Time::FrameCount() > wait.afterFrame && wait.predicate();
        case Kind::Child:
            // Advance() deals with child waits itself before it gets here.
            return false;
    }
    return true;
}

}  // namespace

bool Routine::Advance(Handle h) {
    auto& wait = h.promise().wait;
    if (wait.kind == Wait::Kind::Child) {
        Handle child = wait.child;
        // When the child ends here, the caller is resumed in the same call and loses no frame.
        if (!Advance(child))
            return false;
        if (child.promise().failed) {
            // The caller ends with its child; its frame is destroyed by its owner.
            h.promise().failed = true;
            // Reports the caller as finished without resuming it, so nothing after its co_await
            // runs. Its own caller sees the flag and ends the same way.
            return true;
        }
    } else if (!Ready(wait)) {
        return false;
    }
    // Has to be cleared before the resume, since the resumed body stores its next wait in this
    // same object.
    wait = {};
    h.resume();
    return h.done();
}

WaitAwaiter NextFrame() {
    Routine::Wait w;
    w.kind = Routine::Wait::Kind::NextFrame;
    w.afterFrame = Time::FrameCount();
    return {std::move(w)};
}

WaitAwaiter WaitForSeconds(float seconds) {
    Routine::Wait w;
    w.kind = Routine::Wait::Kind::ScaledTime;
    w.afterFrame = Time::FrameCount();
    w.until = Time::ScaledTime() + seconds;
    return {std::move(w)};
}

WaitAwaiter WaitForSecondsRealtime(float seconds) {
    Routine::Wait w;
    w.kind = Routine::Wait::Kind::Realtime;
    w.afterFrame = Time::FrameCount();
    w.until = Time::RealtimeSinceStartup() + seconds;
    return {std::move(w)};
}

WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    Routine::Wait w;
    w.kind = Routine::Wait::Kind::Until;
    w.afterFrame = Time::FrameCount();
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

}  // namespace platform
