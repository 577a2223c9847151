#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace cloudserver {

// Acknowledged writes of this server: the total since it started and the rate over the
// last complete seconds, for the operator's view and the health answer.
class WriteMeter {
public:
    static constexpr std::size_t WINDOW_SECONDS = 10;

    void Count(std::chrono::steady_clock::time_point now);
    std::int64_t Total() const;
    // Writes per second over the last WINDOW_SECONDS whole seconds before `now`.
    double PerSecond(std::chrono::steady_clock::time_point now) const;

private:
    struct Slot {
        std::int64_t second = -1;
        std::int64_t count = 0;
    };
    static std::int64_t Second(std::chrono::steady_clock::time_point now);

    mutable std::mutex mutex_;
    std::int64_t total_ = 0;
    // One slot per second, reused round the ring; a slot of an older second counts nothing.
    std::array<Slot, WINDOW_SECONDS + 1> slots_{};
};

}  // namespace cloudserver
