/*
 * Counts writes in a ring of one-second slots under one mutex; callers pass the time in, so no
 * clock is read here.
 */
#include "server/lib/write_meter.h"

namespace cloudserver {

std::int64_t WriteMeter::Second(std::chrono::steady_clock::time_point now) {
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

void WriteMeter::Count(std::chrono::steady_clock::time_point now) {
    const auto second = Second(now);
    std::lock_guard lock(mutex_);
    ++total_;
    // Eleven slots for ten counted seconds: second 100 reuses the slot of 89, so 90 to 99 stay
    // intact for PerSecond, which leaves out the unfinished second.
    auto& slot = slots_[static_cast<std::size_t>(second) % slots_.size()];
    if (slot.second != second)
        slot = {second, 0};
    ++slot.count;
}

std::int64_t WriteMeter::Total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

double WriteMeter::PerSecond(std::chrono::steady_clock::time_point now) const {
    const auto current = Second(now);
    std::int64_t sum = 0;
    std::lock_guard lock(mutex_);
    for (const auto& slot : slots_) {
        if (slot.second < current && slot.second >= current - std::int64_t{WINDOW_SECONDS})
            sum += slot.count;
    }
    return static_cast<double>(sum) / WINDOW_SECONDS;
}

}  // namespace cloudserver
