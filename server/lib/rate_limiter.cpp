/*
 * Keeps a bucket of tokens per key and takes one for each act allowed. No timer runs: Wait works
 * out the refill from the time since the key's last call. Wait holds mutex_ while it calls
 * Refilled and Sweep, which take no lock themselves.
 */
#include "server/lib/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace cloudserver {

double RateLimiter::Refilled(const Bucket& bucket,
                             std::chrono::steady_clock::time_point now) const {
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.at).count();
    // At 30 a minute, a bucket of 5 holds 10 after ten seconds; the cap bounds the burst after a
    // long pause.
    return std::min(perMinute_, bucket.tokens + minutes * perMinute_);
}

// Keys whose bucket is full again have nothing to remember; if even then the table is full,
// it starts afresh rather than grow.
void RateLimiter::Sweep(std::chrono::steady_clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();)
        it = Refilled(it->second, now) >= perMinute_ ? buckets_.erase(it) : std::next(it);
    if (buckets_.size() >= MAX_KEYS)
        buckets_.clear();
}

std::int64_t RateLimiter::Wait(const std::string& key, std::chrono::steady_clock::time_point now) {
    if (perMinute_ <= 0)
        return 0;
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= MAX_KEYS)
            Sweep(now);
        it = buckets_.emplace(key, Bucket{perMinute_, now}).first;
    }
    auto& bucket = it->second;
    bucket.tokens = Refilled(bucket, now);
    bucket.at = now;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    // At 30 a minute with 0.25 tokens left, 0.75 are missing, which takes 1.5 seconds and is
    // rounded up to 2.
    const double seconds = (1 - bucket.tokens) * 60 / perMinute_;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(seconds)));
}

}  // namespace cloudserver
