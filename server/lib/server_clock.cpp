/*
 * Makes the functions that tell the server's time and reads a time from text.
 */
#include "server/lib/server_clock.h"

#include "platform/core/clock.h"

namespace cloudserver {

ServerClock::Source ServerClock::System() {
    return [] { return std::chrono::system_clock::now(); };
}

ServerClock::Source ServerClock::PinnedAt(Time start) {
    // Elapsed time comes from the steady clock, so setting the machine's clock does not move a
    // pinned time.
    const auto origin = std::chrono::steady_clock::now();
    return [start, origin] {
        return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                           std::chrono::steady_clock::now() - origin);
    };
}

std::optional<ServerClock::Time> ServerClock::Parse(std::string_view text) {
    const auto local = platform::Clock::ParseIso(text);
    if (!local)
        return std::nullopt;
    // The parsed fields are taken over without a zone shift.
    return Time(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(local->time_since_epoch()));
}

}  // namespace cloudserver
