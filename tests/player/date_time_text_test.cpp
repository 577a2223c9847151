/*
 * Checks the text form of local date-times, month/day/year and a 24-hour time, in both directions.
 * Format turns a time into text, TryParse gives an optional time back, and Parse answers MinValue
 * where TryParse has nothing. The times come from fixed civil fields or from the limits, so no
 * case depends on the current time. Format holds its output within the years 1 to 9999, which
 * keeps what it writes readable by TryParse.
 */
#include "player/date_time_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/core/clock.h"

namespace {

using platform::Clock;
using VelkUtil::DateTimeText;

TEST(DateTimeText, FormatsMonthDayYearAnd24HourTimeToTheSecond) {
    // The 999 milliseconds are cut off, not rounded; rounding would give 06:00:01.
    EXPECT_EQ(DateTimeText::Format(Clock::FromCivil(2026, 12, 13, 6, 0, 0, 999)),
              "12/13/2026 06:00:00");
    EXPECT_EQ(DateTimeText::Format(Clock::FromCivil(2027, 1, 2, 23, 4, 5)), "01/02/2027 23:04:05");
    EXPECT_EQ(DateTimeText::Format(DateTimeText::MinValue()), "01/01/0001 00:00:00");
}

TEST(DateTimeText, EveryWrittenTextReadsBackAsItself) {
    // Starts from text rather than from a time, so lost padding or a shifted field shows up as a
    // different string. The list holds both ends of the range and a leap day.
    const char* const texts[] = {
        "12/13/2026 06:00:00", "01/01/0001 00:00:00", "02/29/2028 23:59:59",
        "12/31/9999 23:59:59", "07/04/1999 12:30:45",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto read = DateTimeText::TryParse(text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(DateTimeText::Format(*read), text);
    }
}

TEST(DateTimeText, ReadsOneDigitMonthDayAndHour) {
    // Only month, day and hour may be short. One-digit minutes and seconds are refused, as the
    // 6:0:0 case in the next test shows.
    EXPECT_EQ(DateTimeText::TryParse("1/2/2026 3:04:05"), Clock::FromCivil(2026, 1, 2, 3, 4, 5));
}

TEST(DateTimeText, TextsThatDoNotReadCountAsTheEarliestDateTime) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"", "empty"},
        {"null", "the text of a name never set"},
        {"2026-12-13 06:00:00", "another locale's order"},
        {"13.12.2026 06:00:00", "another locale's separators"},
        {"12/13/2026", "no time"},
        {"12/13/2026 06:00", "no seconds"},
        {"12/13/26 06:00:00", "two-digit year"},
        {"12/13/2026 06:00:00 PM", "a 12-hour suffix"},
        {" 12/13/2026 06:00:00", "leading space"},
        {"12/13/2026 06:00:00 ", "trailing space"},
        {"12/13/2026  06:00:00", "two spaces"},
        {"12/13/2026 6:0:0", "one-digit minutes"},
        {"123/13/2026 06:00:00", "three-digit month"},
        {"13/01/2026 00:00:00", "month 13"},
        {"00/10/2026 00:00:00", "month 0"},
        {"12/00/2026 00:00:00", "day 0"},
        {"02/30/2026 00:00:00", "no such day"},
        {"02/29/2027 00:00:00", "not a leap year"},
        {"12/13/0000 00:00:00", "year 0"},
        {"12/13/2026 24:00:00", "hour 24"},
        {"12/13/2026 06:60:00", "minute 60"},
        {"12/13/2026 06:00:60", "second 60"},
        {"-1/13/2026 06:00:00", "a sign"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(DateTimeText::TryParse(c.text).has_value()) << c.text;
        // Parse hides the failure: its result for a bad text equals that of a real "01/01/0001
        // 00:00:00". A caller that must tell them apart needs TryParse.
        EXPECT_EQ(DateTimeText::Parse(c.text), DateTimeText::MinValue()) << c.text;
    }
}

TEST(DateTimeText, EarliestDateTimeIsTheFirstDayOfYearOne) {
    const auto civil = Clock::ToCivil(DateTimeText::MinValue());
    EXPECT_EQ(civil.year, 1);
    EXPECT_EQ(civil.month, 1);
    EXPECT_EQ(civil.day, 1);
    EXPECT_EQ(civil.hour, 0);
    EXPECT_LT(DateTimeText::MinValue(), Clock::FromCivil(1, 1, 1, 0, 0, 1));
}

TEST(DateTimeText, TimesBeyondTheFourDigitYearsAreWrittenAsTheNearestEdge) {
    using std::chrono::days;
    using std::chrono::milliseconds;
    struct Case {
        const char* what;
        platform::LocalTime t;
        const char* text;
    };
    // The last two cases use the ends of the millisecond count, where arithmetic done before
    // limiting the value could overflow.
    const Case cases[] = {
        {"a second before the earliest", DateTimeText::MinValue() - std::chrono::seconds(1),
         "01/01/0001 00:00:00"},
        {"a year before it", DateTimeText::MinValue() - days(366), "01/01/0001 00:00:00"},
        {"the last millisecond of 9999", DateTimeText::MaxValue(), "12/31/9999 23:59:59"},
        {"the first day of 10000", Clock::FromCivil(10000, 1, 1), "12/31/9999 23:59:59"},
        {"the latest time there is", platform::LocalTime(milliseconds::max()),
         "12/31/9999 23:59:59"},
        {"the earliest time there is", platform::LocalTime(milliseconds::min()),
         "01/01/0001 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = DateTimeText::Format(c.t);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(DateTimeText::TryParse(text).has_value()) << "it reads back";
    }
}

}  // namespace
