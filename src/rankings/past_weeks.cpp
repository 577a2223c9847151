/*
 * Works out which past weeks exist and turns the published ranking texts into sorted lists. Both
 * parsers go through ParseObject and AppendEntries, so malformed text is reported by the return
 * value and not by an exception.
 */
#include "rankings/past_weeks.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "player/ext/json_record.h"

namespace Rankings {
namespace {

using RankingUser = PastWeeks::RankingUser;
namespace chrono = std::chrono;

void AppendEntries(const nlohmann::ordered_json& week, PastWeeks::WeekList& list) {
    for (const auto& [uid, value] : week.items()) {
        if (!value.is_object())
            continue;
        RankingUser entry;
        VelkUtil::JsonRecord::FromValue(value, entry);
        // Set after the record is read, so the user id from the key wins over an id inside the
        // value.
        entry.id = uid;
        list.push_back(std::move(entry));
    }
}

// With exceptions off, bad JSON yields a discarded value; it becomes null here, so callers need
// one is_object test.
nlohmann::ordered_json ParseObject(std::string_view text) {
    auto node = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    return node.is_object() ? node : nlohmann::ordered_json();
}

}  // namespace

PastWeeks::Weeks PastWeeks::Before(platform::LocalTime currentWeekStart) {
    Weeks weeks;
    const chrono::local_days current = chrono::floor<chrono::days>(currentWeekStart);
    // For a current week starting 01-26-2020 this lists 01-12 and 01-19, the first titled
    // "01-12-2020 ~ 01-18-2020". A start on or before FIRST_WEEK gives no weeks.
    for (chrono::local_days d{FIRST_WEEK}; d < current; d += chrono::days{7}) {
        const std::string key = RankingManager::WeekKey(platform::LocalTime{d});
        weeks.keys.push_back(key);
        weeks.titles.push_back(key + " ~ " +
                               RankingManager::WeekKey(platform::LocalTime{d + chrono::days{6}}));
    }
    return weeks;
}

// An empty object is a valid week and gives an empty list, not nullopt.
std::optional<PastWeeks::WeekList> PastWeeks::ParseWeek(std::string_view text) {
    const auto week = ParseObject(text);
    if (!week.is_object())
        return std::nullopt;
    WeekList list;
    AppendEntries(week, list);
    RankingManager::SortByScore(list);
    return list;
}

bool PastWeeks::ParseAll(std::string_view text, std::map<std::string, WeekList>& weeks) {
    const auto all = ParseObject(text);
    if (!all.is_object())
        return false;
    for (const auto& [key, week] : all.items()) {
        if (!week.is_object()) {
            platform::Log::Warning("Hall of fame: the week " + key + " is not an object");
            continue;
        }
        // A week already loaded (its download may have answered first) is replaced, not
        // doubled.
        WeekList list;
        AppendEntries(week, list);
        RankingManager::SortByScore(list);
        weeks[key] = std::move(list);
    }
    return true;
}

}  // namespace Rankings
