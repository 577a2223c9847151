/*
 * Records the log lines delivered between its construction and destruction so that a test can
 * assert on them afterwards. The constructor silences the stderr echo and subscribes, the callback
 * appends to one vector, and the query methods only read that vector. The destructor unsubscribes
 * first and then turns the echo on.
 */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace platform::testing {

// Collects the log lines written while it lives, and keeps them off stderr.
class LogCapture {
public:
    LogCapture() {
        Log::SetEchoToStderr(false);
        // The callback keeps `this`, so the object must stay at one address until the destructor
        // unsubscribes it. That is why copying is deleted.
        id_ = Log::Subscribe([this](const LogLine& line) { entries_.push_back(line); });
    }
    ~LogCapture() {
        Log::Unsubscribe(id_);
        // The echo is set to true, not to the value it had before, so a test that had turned it
        // off finds it on after this scope.
        Log::SetEchoToStderr(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& entries() const { return entries_; }
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const auto& line : entries_)
            messages.push_back(line.message);
        return messages;
    }
    // The messages that start with `prefix`, in order.
    std::vector<std::string> StartingWith(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& line : entries_) {
            if (line.message.starts_with(prefix))
                out.push_back(line.message);
        }
        return out;
    }
    bool Contains(std::string_view text) const {
        return std::any_of(entries_.begin(), entries_.end(), [&](const LogLine& line) {
            return line.message.find(text) != std::string::npos;
        });
    }
    bool Has(LogType type, std::string_view message) const {
        return std::any_of(entries_.begin(), entries_.end(), [&](const LogLine& line) {
            return line.type == type && line.message == message;
        });
    }
    int Count(LogType type) const {
        return static_cast<int>(
            std::count_if(entries_.begin(), entries_.end(),
                          [&](const LogLine& line) { return line.type == type; }));
    }
    void Clear() { entries_.clear(); }

private:
    std::vector<LogLine> entries_;
    Log::SubscriptionId id_ = 0;
};

}  // namespace platform::testing
