/*
 * Converts between week keys and Sundays, and works out from a UTC time which weeks are open and
 * which have ended. Zones are handled by shifting the UTC time to the two extremes and taking the
 * date there.
 */
#include "server/lib/week_keys.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace cloudserver {

using namespace std::chrono;

namespace {

std::optional<year_month_day> ParseDate(const std::string& key) {
    if (key.size() != 10 || key[2] != '-' || key[5] != '-')
        return std::nullopt;
    // With every position known to be a digit, the stoi calls below cannot throw.
    for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (key[i] < '0' || key[i] > '9')
            return std::nullopt;
    }
    const unsigned mm = static_cast<unsigned>(std::stoi(key.substr(0, 2)));
    const unsigned dd = static_cast<unsigned>(std::stoi(key.substr(3, 2)));
    const int yyyy = std::stoi(key.substr(6, 4));
    const year_month_day date(year{yyyy}, month{mm}, day{dd});
    // Refuses days the calendar lacks, such as 02-30-2024.
    if (!date.ok())
        return std::nullopt;
    return date;
}

}  // namespace

std::string WeekKeys::Format(sys_days sunday) {
    const year_month_day date(sunday);
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
    return text;
}

std::vector<std::string> WeekKeys::Writable(system_clock::time_point utc) {
    // Local dates in the zones from UTC-12 to UTC+14 run from the first of these days to
    // the last.
    const auto first = floor<days>(utc - hours(12));
    const auto last = floor<days>(utc + hours(14));
    std::vector<std::string> keys;
    for (auto day = first; day <= last; day += days(1)) {
        // Weekday subtraction wraps to 0 through 6, so a Wednesday goes back three days and a
        // Sunday stays put.
        const auto sunday = day - (weekday(day) - std::chrono::Sunday);
        for (const auto week : {sunday, sunday - days(7)}) {
            auto key = Format(week);
            // Neighbouring days mostly share a week, so repeats are dropped; two keys remain, or
            // three when the days straddle a Sunday.
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(std::move(key));
        }
    }
    return keys;
}

bool WeekKeys::WellFormed(const std::string& key) {
    return ParseDate(key).has_value();
}

std::optional<sys_days> WeekKeys::Sunday(const std::string& key) {
    const auto date = ParseDate(key);
    if (!date || weekday(sys_days(*date)) != std::chrono::Sunday)
        return std::nullopt;
    return sys_days(*date);
}

system_clock::time_point WeekKeys::EndedEverywhere(sys_days sunday) {
    return sunday + days(7) + hours(12);
}

sys_days WeekKeys::LastEnded(system_clock::time_point utc) {
    // The week still running at UTC-12 is the one before it the latest to have ended.
    const auto dayAtWest = floor<days>(utc - hours(12));
    // Agrees with EndedEverywhere: at 12:00 UTC on a Sunday the day at UTC-12 becomes that Sunday,
    // and the result moves to the one seven days before.
    return dayAtWest - (weekday(dayAtWest) - std::chrono::Sunday) - days(7);
}

}  // namespace cloudserver
