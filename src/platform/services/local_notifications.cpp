/*
 * Keeps timed reminders in one in-memory state backed by a JSON file, and hands those that come
 * due to the desktop notifier. The first call that needs the schedule goes through Loaded, which
 * reads the file once; later changes touch only memory and set the dirty flag. Poll moves due
 * reminders out of the schedule, fires them and writes a changed schedule, while Flush only
 * writes. Neither reads the file, so both do nothing until another call has loaded it.
 */
#include "platform/services/local_notifications.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "platform/core/atomic_file.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/rejected_file.h"
#include "platform/core/reset_registry.h"
#include "platform/services/desktop_notifier.h"

namespace platform {
namespace {

using Reminder = LocalNotifications::Reminder;

struct State {
    bool loaded = false;
    // A file that is there but cannot be read is never written over in this run.
    bool writable = true;
    // Set when the schedule in memory differs from the file. It stays set after a failed write, so
    // the next Poll or Flush tries again.
    bool dirty = false;
    std::string path;
    std::vector<Reminder> scheduled;
    std::deque<Reminder> due;
};

State& TheState() {
    static State state;
    return state;
}

nlohmann::json ToJsonRow(const Reminder& r) {
    nlohmann::json row = {
        {"id", r.id}, {"at", Clock::FormatIso(r.fireTime)}, {"title", r.title}, {"body", r.body}};
    if (!r.shownBy.empty())
        row["shownBy"] = r.shownBy;
    return row;
}

// Gives nullopt for a row without an integer id or a time that parses, which makes Parse reject
// the file. A missing title or body becomes an empty string, and shownBy is not read, since a
// reminder still in the schedule has not been shown.
std::optional<Reminder> FromJsonRow(const nlohmann::json& row) {
    if (!row.is_object() || !row.contains("id") || !row["id"].is_number_integer() ||
        !row.contains("at") || !row["at"].is_string())
        return std::nullopt;
    auto at = Clock::ParseIso(row["at"].get<std::string>());
    if (!at)
        return std::nullopt;
    Reminder r;
    r.id = row["id"].get<int>();
    r.fireTime = *at;
    r.title = row.value("title", "");
    r.body = row.value("body", "");
    return r;
}

void Reject(State& state, const std::string& bytes, const std::string& why) {
    Log::Warning(fmt::format("LocalNotifications: {} is damaged ({}); the schedule starts empty",
                             state.path, why));
    RejectedFile::Keep(state.path, bytes);
}

void Parse(State& state, const std::string& bytes) {
    auto json = nlohmann::json::parse(bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("reminders") ||
        !json["reminders"].is_array())
        return Reject(state, bytes, "not a reminder list");
    const LocalTime now = Clock::Now();
    for (const auto& row : json["reminders"]) {
        auto reminder = FromJsonRow(row);
        if (!reminder)
            return Reject(state, bytes, "a reminder without an id or a time");
        // Without this check the first Poll would show reminders that came due while the game was
        // closed. Setting dirty makes the next write take the row out of the file as well.
        if (reminder->fireTime <= now) {
            Log::Info(
                fmt::format("LocalNotifications: reminder {} fell due at {} while the game "
                            "was closed",
                            reminder->id, Clock::FormatIso(reminder->fireTime)));
            state.dirty = true;
            continue;
        }
        if (state.scheduled.size() < LocalNotifications::SCHEDULE_LIMIT)
            state.scheduled.push_back(std::move(*reminder));
    }
}

State& Loaded() {
    State& state = TheState();
    if (state.loaded)
        return state;
    // Set before the read, so a missing, unreadable or damaged file is not tried again until
    // Reset.
    state.loaded = true;
    state.path = LocalNotifications::FilePath();
    auto read = AtomicFile::ReadWhole(state.path);
    if (read.status == AtomicFile::ReadResult::Status::Unreadable) {
        Log::Warning(fmt::format("LocalNotifications: cannot read {} ({}); it is left alone",
                                 state.path, read.error));
        state.writable = false;
    } else if (read.status == AtomicFile::ReadResult::Status::Read) {
        Parse(state, read.bytes);
    }
    return state;
}

void Write(State& state) {
    if (!state.dirty || !state.writable)
        return;
    nlohmann::json rows = nlohmann::json::array();
    for (const Reminder& r : state.scheduled)
        rows.push_back(ToJsonRow(r));
    const nlohmann::json file = {{"reminders", rows}};
    // The replace handler swaps invalid UTF-8 in a title or body for a replacement character; the
    // default handler would throw.
    if (AtomicFile::Write(
            state.path, file.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"))
        state.dirty = false;
}

// Each reminder is logged even when the notifier took it; shownBy tells the two cases apart. The
// 21st due reminder pushes out the oldest.
void Fire(State& state, Reminder reminder) {
    const bool shown = DesktopNotifier::Show(reminder.title, reminder.body);
    reminder.shownBy = shown ? "notification" : "log";
    Log::Info(fmt::format("LocalNotifications: reminder {}: {} - {}", reminder.id, reminder.title,
                          reminder.body));
    state.due.push_back(std::move(reminder));
    while (state.due.size() > LocalNotifications::DUE_KEPT)
        state.due.pop_front();
}

[[maybe_unused]] const bool registered = ResetRegistry::Add(
    ResetRegistry::Stage::Platform, "LocalNotifications", &LocalNotifications::Reset);

}  // namespace

// Replaces an entry with the same id, and does so before the limit is checked, so a reminder can
// be moved even when the schedule is full. With 64 entries, id 5 among them, the erase leaves 63
// and the push makes 64 again; a new id still finds 64 and is dropped.
void LocalNotifications::Schedule(int id, std::int64_t delayMs, const std::string& title,
                                  const std::string& body) {
    State& state = Loaded();
    std::erase_if(state.scheduled, [id](const Reminder& r) { return r.id == id; });
    if (state.scheduled.size() >= SCHEDULE_LIMIT) {
        Log::Warning(fmt::format("LocalNotifications: {} reminders are scheduled; {} is dropped",
                                 SCHEDULE_LIMIT, id));
        return;
    }
    Reminder reminder;
    reminder.id = id;
    reminder.fireTime = Clock::Now() + std::chrono::milliseconds(delayMs);
    reminder.title = title;
    reminder.body = body;
    state.scheduled.push_back(std::move(reminder));
    state.dirty = true;
}

void LocalNotifications::Cancel(int id) {
    State& state = Loaded();
    if (std::erase_if(state.scheduled, [id](const Reminder& r) { return r.id == id; }) > 0)
        state.dirty = true;
}

void LocalNotifications::ClearShown() {
    Loaded().due.clear();
}

void LocalNotifications::Poll() {
    State& state = TheState();
    // Nothing is read before the game first asks for reminders.
    if (!state.loaded)
        return;
    const LocalTime now = Clock::Now();
    // The partition is stable, so reminders that come due in the same frame fire in schedule
    // order, not by time. They leave the schedule before the first one fires.
    auto firstLater = std::stable_partition(state.scheduled.begin(), state.scheduled.end(),
                                            [now](const Reminder& r) { return r.fireTime <= now; });
    if (firstLater != state.scheduled.begin()) {
        std::vector<Reminder> fired(std::make_move_iterator(state.scheduled.begin()),
                                    std::make_move_iterator(firstLater));
        state.scheduled.erase(state.scheduled.begin(), firstLater);
        for (Reminder& reminder : fired)
            Fire(state, std::move(reminder));
        state.dirty = true;
    }
    Write(state);
}

void LocalNotifications::Flush() {
    State& state = TheState();
    if (state.loaded)
        Write(state);
}

// Sorts a copy, because Poll fires in the stored order and that must not change.
std::vector<Reminder> LocalNotifications::Scheduled() {
    std::vector<Reminder> sorted = Loaded().scheduled;
    std::sort(sorted.begin(), sorted.end(),
              [](const Reminder& a, const Reminder& b) { return a.id < b.id; });
    return sorted;
}

std::deque<Reminder> LocalNotifications::Due() {
    return Loaded().due;
}

nlohmann::json LocalNotifications::ToJson() {
    nlohmann::json scheduled = nlohmann::json::array();
    for (const Reminder& r : Scheduled())
        scheduled.push_back(ToJsonRow(r));
    nlohmann::json due = nlohmann::json::array();
    for (const Reminder& r : Loaded().due)
        due.push_back(ToJsonRow(r));
    return {{"scheduled", scheduled}, {"due", due}};
}

std::string LocalNotifications::FilePath() {
    return Folders::PersistentDataPath() + "/reminders.json";
}

// Changes not yet written are lost here, so Flush has to come first if they are to reach the file.
void LocalNotifications::Reset() {
    TheState() = State{};
}

}  // namespace platform
