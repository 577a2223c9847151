#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace cloudserver {

// Ranking weeks: a week begins at a player's local midnight before Sunday and is named by
// that Sunday as "MM-dd-yyyy". A player's zone is unknown to the server, so a week counts
// as current when it is current in some zone from UTC-12 to UTC+14.
class WeekKeys {
public:
    // Every week key current somewhere at `utc`, and the week before each of them.
    static std::vector<std::string> Writable(std::chrono::system_clock::time_point utc);
    static std::string Format(std::chrono::sys_days sunday);
    static bool WellFormed(const std::string& key);
    // The Sunday a well-formed key names; nothing for any other text or a day not a Sunday.
    static std::optional<std::chrono::sys_days> Sunday(const std::string& key);
    // The moment the week that begins on `sunday` has ended in every zone: the next Sunday's
    // midnight at UTC-12, 12:00 UTC.
    static std::chrono::system_clock::time_point EndedEverywhere(std::chrono::sys_days sunday);
    // The Sunday of the latest week that has ended everywhere by `utc`.
    static std::chrono::sys_days LastEnded(std::chrono::system_clock::time_point utc);
};

}  // namespace cloudserver
