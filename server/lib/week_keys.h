#pragma once

#include <chrono>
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
};

}  // namespace cloudserver
