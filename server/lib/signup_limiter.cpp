/*
 * Keeps the times of each address's recent sign-ups in a sliding one-minute window under one
 * mutex, and lets a new one through while their count is below the bound.
 */
#include "server/lib/signup_limiter.h"

namespace cloudserver {

bool SignupLimiter::Allow(const std::string& address, std::chrono::steady_clock::time_point now) {
    if (perMinute_ <= 0)
        return true;
    const auto windowStart = now - std::chrono::minutes(1);
    std::lock_guard lock(mutex_);
    // Addresses quiet for a minute are forgotten, so the map stays small.
    if (recent_.size() > MAX_ADDRESSES) {
        for (auto it = recent_.begin(); it != recent_.end();) {
            it = it->second.empty() || it->second.back() < windowStart ? recent_.erase(it)
                                                                       : std::next(it);
        }
    }
    auto& times = recent_[address];
    while (!times.empty() && times.front() < windowStart)
        times.pop_front();
    // A refused try is not recorded: with a bound of 60, the next is allowed once the oldest of
    // the 60 has left the window.
    if (static_cast<std::int64_t>(times.size()) >= perMinute_)
        return false;
    times.push_back(now);
    return true;
}

}  // namespace cloudserver
