#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>

#include "server/lib/db_path.h"
#include "server/lib/server_clock.h"
#include "server/lib/server_log.h"

namespace cloudserver {

class Storage;

// The hall of fame. Once a ranking week has ended in every zone, its top entries are
// copied, ranked from 1, to last_ranking/<week>, and the publication is recorded under
// meta/published/<week>; a week without that record is not published and reads as
// missing. Weeks are published from the one before the server's first start on, each once
// however many servers race for it.
class WeekPublisher {
public:
    static constexpr std::size_t TOP = 300;

    WeekPublisher(Storage& storage, ServerClock::Source clock, ServerLog log = {});

    // Publishes every week that has ended since the last look; a clock read and a compare
    // when none has. A failure is logged and retried by the next call.
    void PublishDue();
    // Whether last_ranking/<week> has been published (by this server, another or the
    // operator).
    bool Published(const std::string& week);
    // The text of last_ranking as a whole, rebuilt only after a publication or a removal
    // changed it.
    std::string AllWeeks();

    // The operator's publication of `week`'s top `top` entries at `now`, replacing an
    // earlier one; the count published, or -1 with `error`. Before the week has ended
    // everywhere it is a preview, and the week is published again once it has.
    static long Publish(Storage& storage, const std::string& week, std::size_t top,
                        ServerClock::Time now, std::string& error);
    // Marks last_ranking as changed, after entries were removed from it.
    static bool Touch(Storage& storage);

    static DbPath Record(const std::string& week);

private:
    static constexpr long long NOT_CHECKED = -1LL << 40;
    // Weeks published by one call at most, so a clock far ahead cannot stall a request.
    static constexpr int MAX_CATCH_UP = 64;

    void CatchUp(long long throughDay);
    long long FirstWeek(long long dueDay);
    bool PublishFinal(const std::string& week);
    void Log(ServerLogLevel level, const std::string& line) const;

    Storage& storage_;
    ServerClock::Source clock_;
    ServerLog log_;
    // Days since the epoch of the last week known to be published.
    std::atomic<long long> checkedThrough_{NOT_CHECKED};
    std::mutex publishMutex_;
    std::chrono::steady_clock::time_point lastFailureLogged_{};
    std::mutex knownMutex_;
    std::set<std::string> known_;
    std::mutex allWeeksMutex_;
    std::string allWeeksRevision_;
    std::string allWeeksText_;
};

}  // namespace cloudserver
