#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/lib/server_log.h"

namespace cloudserver {

// Lines for refused requests: at most one per client and status in each interval, carrying
// how many were left out since. A line holds the client's address, the method and path
// without the query, the status and the reason; never a query or a body, so never a token.
class RefusalLog {
public:
    RefusalLog(ServerLog log, std::chrono::seconds interval)
        : log_(std::move(log)), interval_(interval) {}

    void Refused(const std::string& client, int status, const std::string& what,
                 const std::string& reason, std::chrono::steady_clock::time_point now);

private:
    struct Seen {
        std::chrono::steady_clock::time_point logged;
        std::int64_t leftOut = 0;
    };
    static constexpr std::size_t MAX_CLIENTS = 10000;

    ServerLog log_;
    std::chrono::seconds interval_;
    std::mutex mutex_;
    std::unordered_map<std::string, Seen> seen_;
};

}  // namespace cloudserver
