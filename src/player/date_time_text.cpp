/*
 * Converts between local times and one fixed text form. Format clamps the time and prints it;
 * TryParse eats the text from the front, number and separator in turn, and checks the calendar
 * only once the whole text has matched. Parse builds on TryParse and turns failure into the
 * earliest time.
 */
#include "player/date_time_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace VelkUtil {
namespace {

// Reads `minDigits` to `maxDigits` ASCII digits from the front of `text`.
std::optional<int> TakeNumber(std::string_view& text, size_t minDigits, size_t maxDigits) {
    size_t n = 0;
    int value = 0;
    // Stopping at maxDigits leaves extra digits in the text, where the next separator check fails:
    // for "123/" with a limit of 2 it takes 12, and the "/" is then compared with "3". The limit
    // also keeps value small, at most 9999 for the callers here.
    while (n < text.size() && n < maxDigits && text[n] >= '0' && text[n] <= '9') {
        value = value * 10 + (text[n] - '0');
        ++n;
    }
    if (n < minDigits)
        return std::nullopt;
    // The text is shortened only on success; a failed read leaves the view as it was.
    text.remove_prefix(n);
    return value;
}

bool TakeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

platform::LocalTime DateTimeText::MinValue() {
    return platform::Clock::FromCivil(1, 1, 1);
}

platform::LocalTime DateTimeText::MaxValue() {
    return platform::Clock::FromCivil(9999, 12, 31, 23, 59, 59, 999);
}

std::string DateTimeText::Format(platform::LocalTime t) {
    // The text has four digits of year: beyond them it would not read back.
    const platform::CivilTime c = platform::Clock::ToCivil(std::clamp(t, MinValue(), MaxValue()));
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", c.month, c.day, c.year, c.hour,
                       c.minute, c.second);
}

std::optional<platform::LocalTime> DateTimeText::TryParse(std::string_view text) {
    const auto month = TakeNumber(text, 1, 2);
    if (!month || !TakeChar(text, '/'))
        return std::nullopt;
    const auto day = TakeNumber(text, 1, 2);
    if (!day || !TakeChar(text, '/'))
        return std::nullopt;
    const auto year = TakeNumber(text, 4, 4);
    if (!year || !TakeChar(text, ' '))
        return std::nullopt;
    const auto hour = TakeNumber(text, 1, 2);
    if (!hour || !TakeChar(text, ':'))
        return std::nullopt;
    const auto minute = TakeNumber(text, 2, 2);
    if (!minute || !TakeChar(text, ':'))
        return std::nullopt;
    const auto second = TakeNumber(text, 2, 2);
    // The seconds must be the last thing in the text, so even a trailing space is refused.
    if (!second || !text.empty())
        return std::nullopt;

    using namespace std::chrono;
    const year_month_day date{std::chrono::year{*year}, std::chrono::month{unsigned(*month)},
                              std::chrono::day{unsigned(*day)}};
    // The date is checked as a whole because the digit counts alone let 13/01 or 02/30 through;
    // 02/29 passes only in a leap year. Year 0000 is refused since MinValue() starts at year 1.
    if (*year < 1 || !date.ok() || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return platform::Clock::FromCivil(*year, *month, *day, *hour, *minute, *second);
}

platform::LocalTime DateTimeText::Parse(std::string_view text) {
    return TryParse(text).value_or(MinValue());
}

}  // namespace VelkUtil
