/*
 * Advances the static clocks by one frame's wall time and resets them all for a new run.
 */
#include "platform/core/time.h"

#include <algorithm>

#include "platform/core/reset_registry.h"

namespace platform {
namespace {

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "Time", &Time::Reset);

}  // namespace

void Time::BeginFrame(double realElapsed) {
    realElapsed = std::max(realElapsed, 0.0);
    // Only the frame loop writes it.
    realtime_.store(realtime_.load(std::memory_order_relaxed) + realElapsed,
                    std::memory_order_relaxed);
    // Only the real time takes a stall in full: 2 s at scale 0.5 adds 2 to realtime_, 0.1 to
    // unscaledTime_ and 0.05 to scaledTime_.
    delta_ = std::min(realElapsed, MAX_DELTA);
    unscaledTime_ += delta_;
    scaledTime_ += delta_ * scale_;
    ++frameCount_;
}

void Time::Reset() {
    delta_ = 0.0;
    scale_ = 1.0;
    scaledTime_ = 0.0;
    unscaledTime_ = 0.0;
    realtime_.store(0.0, std::memory_order_relaxed);
    levelLoadTime_ = 0.0;
    frameCount_ = 0;
}

}  // namespace platform
