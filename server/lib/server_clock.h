#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

namespace cloudserver {

// The server's time, in UTC: the system clock, or a date the operator pins that then
// moves with real time (tests), or the clock of the game that embeds the server.
class ServerClock {
public:
    using Time = std::chrono::system_clock::time_point;
    using Source = std::function<Time()>;

    static Source System();
    static Source PinnedAt(Time start);
    // "YYYY-MM-DD HH:MM:SS", read as UTC.
    static std::optional<Time> Parse(std::string_view text);
};

}  // namespace cloudserver
