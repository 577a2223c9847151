#pragma once

#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/clock.h"

namespace platform {

// The phone's local-notification service on the desktop. The schedule is kept in
// reminders.json in the data folder (written atomically, at the next frame after a change
// and when the program ends). A reminder that falls due while the game runs is shown
// through the desktop's notifications, or only logged without a session bus, and then
// kept in the list of due ones; one that fell due while the game was not running is
// dropped when the schedule is read.
class LocalNotifications {
public:
    static constexpr size_t DUE_KEPT = 20;
    static constexpr size_t SCHEDULE_LIMIT = 64;

    struct Reminder {
        int id = 0;
        LocalTime fireTime;
        std::string title;
        std::string body;
        // For a due reminder: "notification" or "log".
        std::string shownBy;
    };

    // Schedules (or moves) reminder `id` to fire `delayMs` milliseconds from now.
    static void Schedule(int id, std::int64_t delayMs, const std::string& title,
                         const std::string& body);
    static void Cancel(int id);
    // Forgets the reminders already shown, as clearing them from a phone's tray does.
    static void ClearShown();
    // Every frame: shows what has fallen due and writes the schedule if it changed.
    static void Poll();
    // Writes the schedule now if it changed.
    static void Flush();

    static std::vector<Reminder> Scheduled();
    static std::deque<Reminder> Due();
    static nlohmann::json ToJson();
    static std::string FilePath();
    // Forgets everything in memory; the next use reads the file again.
    static void Reset();
};

}  // namespace platform
