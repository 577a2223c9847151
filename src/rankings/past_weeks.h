#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "rankings/ranking_manager.h"

namespace Rankings {

// The final rankings of past weeks as the hall of fame reads them: the weeks to list, and
// the two texts the backend publishes, one week (an object of entries keyed by user id) and
// all weeks (an object of those keyed by week key).
class PastWeeks {
public:
    using RankingUser = RankingManager::RankingUser;
    using WeekList = std::vector<RankingUser>;

    // The first week of the leaderboard.
    static constexpr std::chrono::year_month_day FIRST_WEEK{
        std::chrono::year{2020}, std::chrono::January, std::chrono::day{12}};

    struct Weeks {
        std::vector<std::string> keys;
        std::vector<std::string> titles;
    };

    // Every week from the first to the one before the week starting `currentWeekStart`,
    // oldest first: its key and its title, "MM-dd-yyyy ~ MM-dd-yyyy" from Sunday to Saturday.
    static Weeks Before(platform::LocalTime currentWeekStart);

    // One week's entries, highest score first; nothing when the text is not an object.
    static std::optional<WeekList> ParseWeek(std::string_view text);
    // Every week of the all-weeks text into `weeks` (each sorted), in place of what `weeks`
    // held for it; false when the text is not an object. A week or an entry that is not an
    // object is left out.
    static bool ParseAll(std::string_view text, std::map<std::string, WeekList>& weeks);
};

}  // namespace Rankings
