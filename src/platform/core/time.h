#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// The one clock of the frame loop. Game code reads time only through here (and Clock for
// the wall clock); the frame loop advances it once per frame.
class Time {
public:
    // A stall of seconds (a debugger, a suspended laptop) must not finish a round in one frame.
    static constexpr double MAX_DELTA = 0.1;

    static float DeltaTime() { return static_cast<float>(delta_ * scale_); }
    static float UnscaledDeltaTime() { return static_cast<float>(delta_); }
    static double ScaledTime() { return scaledTime_; }
    static double UnscaledTime() { return unscaledTime_; }
    static double RealtimeSinceStartup() { return realtime_.load(std::memory_order_relaxed); }
    static float TimeSinceLevelLoad() { return static_cast<float>(scaledTime_ - levelLoadTime_); }
    static std::int64_t FrameCount() { return frameCount_; }
    static float TimeScale() { return static_cast<float>(scale_); }
    static void SetTimeScale(float scale) { scale_ = scale; }

    // Called by the frame loop: `realElapsed` is the wall time since the previous frame.
    static void BeginFrame(double realElapsed);
    static void MarkLevelLoaded() { levelLoadTime_ = scaledTime_; }
    // Back to the state of a fresh process; tests and the driver start from here.
    static void Reset();

private:
    static inline double delta_ = 0.0;
    static inline double scale_ = 1.0;
    static inline double scaledTime_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    // Atomic: the pinned Clock reads it on worker threads too (crash reports).
    static inline std::atomic<double> realtime_ = 0.0;
    static inline double levelLoadTime_ = 0.0;
    static inline std::int64_t frameCount_ = 0;
};

}  // namespace platform
