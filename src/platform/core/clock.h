#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A local (time-zone-free) wall-clock instant, millisecond precision.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

struct CivilTime {
    int year = 1;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 0;  // 0 = Sunday
};

// The local wall clock. By default it follows the system clock; tests and the automation
// driver pin it to a date, after which it advances with the frame loop's real time.
class Clock {
public:
    static LocalTime Now();
    // Pins the clock to `now`; from then on it moves with Time::RealtimeSinceStartup().
    static void Set(LocalTime now);
    // Back to the system clock.
    static void UseSystemClock();
    static bool IsSimulated();

    static CivilTime ToCivil(LocalTime t);
    static LocalTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                               int second = 0, int millisecond = 0);
    static LocalTime SystemNow();
    // "YYYY-MM-DD HH:MM:SS", as the driver's `clock` command writes it.
    static std::optional<LocalTime> ParseIso(std::string_view text);
    static std::string FormatIso(LocalTime t);
};

}  // namespace platform
