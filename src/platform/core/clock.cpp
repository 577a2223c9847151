/*
 * Tells local time from one of two sources and converts it to and from calendar fields and text. A
 * single mutex-guarded state says which source applies: the system clock, or a pinned base plus
 * the real time the frame loop has counted since Set. Now, Set, UseSystemClock and IsSimulated go
 * through that state; the conversions are pure functions and take no lock.
 */
#include "platform/core/clock.h"

#include <fmt/format.h>

#include <ctime>
#include <mutex>

#include "platform/core/reset_registry.h"
#include "platform/core/time.h"

namespace platform {
namespace {

using namespace std::chrono;

struct ClockState {
    std::mutex mutex;
    bool simulated = false;
    LocalTime base{};
    double baseRealtime = 0.0;
};

// Built on first use, so it is ready even for calls made during static initialisation.
ClockState& State() {
    static ClockState state;
    return state;
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "Clock", &Clock::UseSystemClock);

}  // namespace

LocalTime Clock::SystemNow() {
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // localtime_r works in whole seconds, so the milliseconds are taken from the original time
    // point.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, local.tm_sec, static_cast<int>(ms));
}

LocalTime Clock::Now() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // SystemNow runs with the mutex held, so it must not lock the state itself: the mutex is not
    // recursive.
    if (!state.simulated)
        return SystemNow();
    // Pinned to 12:00:00 at real time 2.5, the clock reads 12:00:01.500 at real time 4.0.
    auto elapsed = duration<double>(Time::RealtimeSinceStartup() - state.baseRealtime);
    // Rounded: sixty frames of 1/60 s must add up to exactly one second.
    return state.base + round<milliseconds>(elapsed);
}

// Base and real time are captured together under the lock; a second call starts counting afresh
// from the new date.
void Clock::Set(LocalTime now) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.simulated = true;
    state.base = now;
    state.baseRealtime = Time::RealtimeSinceStartup();
}

void Clock::UseSystemClock() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.simulated = false;
}

bool Clock::IsSimulated() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.simulated;
}

CivilTime Clock::ToCivil(LocalTime t) {
    // Floor, not truncation: 1 ms before the 1970 epoch must give the previous day at 23:59:59.999
    // rather than a negative time of day.
    auto dayPoint = floor<days>(t);
    year_month_day ymd{dayPoint};
    hh_mm_ss hms{t - dayPoint};
    CivilTime c;
    c.year = static_cast<int>(ymd.year());
    c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    c.hour = static_cast<int>(hms.hours().count());
    c.minute = static_cast<int>(hms.minutes().count());
    c.second = static_cast<int>(hms.seconds().count());
    c.millisecond = static_cast<int>(hms.subseconds().count());
    c.weekday = static_cast<int>(weekday{dayPoint}.c_encoding());
    return c;
}

// Does not validate: a day past the month's end rolls over, so 30 February 2023 becomes 2 March,
// and 24 hours carry into the next day.
LocalTime Clock::FromCivil(int y, int mo, int d, int h, int mi, int s, int ms) {
    local_days date{year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)}};
    return LocalTime{date} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

std::optional<LocalTime> Clock::ParseIso(std::string_view text) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    std::string copy(text);
    int n = std::sscanf(copy.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    // Either a date alone, read as midnight, or a date with a full time; "2024-05-01 10:30" fills
    // five fields and is refused.
    if (n != 3 && n != 6)
        return std::nullopt;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Checked before FromCivil, which would turn 2023-02-29 into 1 March.
    if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    return FromCivil(y, mo, d, h, mi, s);
}

std::string Clock::FormatIso(LocalTime t) {
    CivilTime c = ToCivil(t);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour,
                       c.minute, c.second);
}

}  // namespace platform
