#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace morvale_test {

// Collects the log lines written while it lives, and keeps them off stderr.
class LogCapture {
public:
    LogCapture() {
        platform::Log::SetEchoToStderr(false);
        id_ = platform::Log::Subscribe(
            [this](const platform::LogLine& line) { lines_.push_back(line); });
    }
    ~LogCapture() {
        platform::Log::Unsubscribe(id_);
        platform::Log::SetEchoToStderr(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Has(platform::LogType type, std::string_view message) const {
        return std::any_of(lines_.begin(), lines_.end(), [&](const platform::LogLine& line) {
            return line.type == type && line.message == message;
        });
    }
    int Count(platform::LogType type) const {
        return static_cast<int>(
            std::count_if(lines_.begin(), lines_.end(),
                          [&](const platform::LogLine& line) { return line.type == type; }));
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const auto& line : lines_)
            messages.push_back(line.message);
        return messages;
    }
    void Clear() { lines_.clear(); }

private:
    std::vector<platform::LogLine> lines_;
    platform::Log::SubscriptionId id_ = 0;
};

}  // namespace morvale_test
