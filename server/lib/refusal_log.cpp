/*
 * Writes a log line for a refused request and counts the repeats that follow within the interval.
 * The table holds, per client and status, when the last line was written and how many were left
 * out since. The lock covers the table alone, so log_ may be called from several threads at once.
 */
#include "server/lib/refusal_log.h"

namespace cloudserver {
namespace {

constexpr std::size_t MAX_SHOWN = 160;

std::string Shown(const std::string& text) {
    return text.size() <= MAX_SHOWN ? text : text.substr(0, MAX_SHOWN) + "…";
}

}  // namespace

void RefusalLog::Refused(const std::string& client, int status, const std::string& what,
                         const std::string& reason, std::chrono::steady_clock::time_point now) {
    if (!log_)
        return;
    std::int64_t leftOut = 0;
    {
        std::lock_guard lock(mutex_);
        if (seen_.size() >= MAX_CLIENTS) {
            for (auto it = seen_.begin(); it != seen_.end();)
                it = now - it->second.logged >= interval_ ? seen_.erase(it) : std::next(it);
        }
        const std::string key = client + " " + std::to_string(status);
        // Looked up after the sweep, which may have erased this very entry.
        const auto it = seen_.find(key);
        if (it != seen_.end() && now - it->second.logged < interval_) {
            // The time stays that of the last line: with a 60-second interval, refusals at 0, 20,
            // 40 and 60 give lines at 0 and 60, the second with "2 more".
            ++it->second.leftOut;
            return;
        }
        if (it != seen_.end())
            leftOut = it->second.leftOut;
        // Full of clients refused within the interval: say nothing more rather than grow.
        if (it == seen_.end() && seen_.size() >= MAX_CLIENTS)
            return;
        seen_[key] = {now, 0};
    }
    std::string line = "refused " + std::to_string(status) + " to " + client + " for " +
                       Shown(what) + ": " + Shown(reason);
    if (leftOut > 0)
        line += " (" + std::to_string(leftOut) + " more since the last line)";
    log_(status >= 500 ? ServerLogLevel::Error : ServerLogLevel::Warning, line);
}

}  // namespace cloudserver
