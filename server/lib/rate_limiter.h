#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace cloudserver {

// Bounds how often each key (a user, a client address) may act: a bucket of `perMinute`
// tokens per key, refilled evenly over a minute. The table of keys is bounded, so a flood
// of new keys costs memory only up to that bound.
class RateLimiter {
public:
    // 0 per minute: no bound.
    explicit RateLimiter(std::int64_t perMinute) : perMinute_(static_cast<double>(perMinute)) {}

    // 0 when `key` may act now (and the act is counted), else the whole seconds until it may.
    std::int64_t Wait(const std::string& key, std::chrono::steady_clock::time_point now);

private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point at;
    };
    static constexpr std::size_t MAX_KEYS = 100000;

    double Refilled(const Bucket& bucket, std::chrono::steady_clock::time_point now) const;
    void Sweep(std::chrono::steady_clock::time_point now);

    double perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace cloudserver
