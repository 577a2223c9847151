#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace cloudserver {

// Bounds anonymous sign-ups per client address in any minute, so one client cannot fill
// the accounts table.
class SignupLimiter {
public:
    explicit SignupLimiter(std::int64_t perMinute) : perMinute_(perMinute) {}

    // True when `address` may sign up now (and counts it).
    bool Allow(const std::string& address, std::chrono::steady_clock::time_point now);

private:
    static constexpr std::size_t MAX_ADDRESSES = 10000;

    std::int64_t perMinute_;
    std::mutex mutex_;
    std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> recent_;
};

}  // namespace cloudserver
