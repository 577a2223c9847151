#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/clock.h"

namespace VelkUtil {

// The one form of every date-time the game stores as text: "MM/dd/yyyy HH:mm:ss", a 24-hour
// clock, to the second. It does not follow the desktop's locale, so a stored text still reads
// after the player changes the locale, and every text it writes reads back as itself.
class DateTimeText {
public:
    // The earliest representable date-time, 01/01/0001 00:00:00: what a text that does not
    // read counts as.
    static platform::LocalTime MinValue();
    // The latest one the text can hold, 12/31/9999 23:59:59.999.
    static platform::LocalTime MaxValue();

    // Milliseconds are dropped; a time before MinValue() or after MaxValue() is written as
    // that edge, so every text written reads back.
    static std::string Format(platform::LocalTime t);
    // Month, day and hour may have one digit or two, the year has four, minutes and seconds
    // two; nothing may come before or after. Impossible dates (02/30) do not read.
    static std::optional<platform::LocalTime> TryParse(std::string_view text);
    // TryParse, or MinValue() when the text does not read.
    static platform::LocalTime Parse(std::string_view text);
};

}  // namespace VelkUtil
