/*
 * Copies finished ranking weeks into last_ranking and serves the result. PublishDue compares the
 * latest ended week with an atomic mark and, when behind, publishes week by week under a mutex; a
 * guarded commit in the storage settles races between servers. Each publication also writes a new
 * revision in the same commit, which tells AllWeeks to rebuild its cached text. The operator's
 * Publish shares the same record building but writes without the guard.
 */
#include "server/lib/week_publisher.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "server/lib/storage.h"
#include "server/lib/token_signer.h"
#include "server/lib/week_keys.h"

namespace cloudserver {
namespace {

using Values = std::vector<std::pair<DbPath, nlohmann::json>>;

const DbPath FIRST_WEEK({"meta", "first_week"});
const DbPath REVISION({"meta", "last_ranking_revision"});

std::int64_t Seconds(ServerClock::Time time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// The week's top entries, highest first, as the game's records with their places; a child
// that is not an entry with a whole-number score has no place.
nlohmann::json Ranked(const std::vector<std::pair<std::string, nlohmann::json>>& lowestFirst,
                      long& count) {
    nlohmann::json ranked = nlohmann::json::object();
    count = 0;
    // Storage returns the entries in ascending order, so they are walked backwards. A skipped
    // child uses up no rank: the next valid entry takes the number it would have had.
    for (auto it = lowestFirst.rbegin(); it != lowestFirst.rend(); ++it) {
        const auto& entry = it->second;
        if (!entry.is_object() || !entry.contains("score") || !entry["score"].is_number_integer())
            continue;
        const auto name = entry.contains("displayName") && entry["displayName"].is_string()
                              ? entry["displayName"].get<std::string>()
                              : std::string();
        ranked[it->first] = {
            {"id", ""}, {"rank", ++count}, {"displayName", name}, {"score", entry["score"]}};
    }
    return ranked;
}

// The nodes one publication writes in a single commit: the week, its record and the mark
// that last_ranking changed.
Values Publication(Storage& storage, const std::string& week, std::size_t top,
                   ServerClock::Time now, bool final, long& count) {
    const auto top300 = storage.OrderedChildren(DbPath({"ranking", week}), "score", top, true);
    auto ranked = Ranked(top300, count);
    nlohmann::json record = {{"publishedAt", Seconds(now)}, {"entries", count}};
    // A record without this member is a preview; CatchUp and PublishFinal test for "final" alone,
    // so a preview does not stop the real publication.
    if (final)
        record["final"] = true;
    // A week without entries is written as null, which removes any ranking left by an earlier
    // preview, while its record still marks it as published.
    return {{DbPath({"last_ranking", week}), ranked.empty() ? nlohmann::json() : ranked},
            {WeekPublisher::Record(week), record},
            {REVISION, TokenSigner::RandomToken(12)}};
}

}  // namespace

WeekPublisher::WeekPublisher(Storage& storage, ServerClock::Source clock, ServerLog log)
    : storage_(storage), clock_(std::move(clock)), log_(std::move(log)) {}

DbPath WeekPublisher::Record(const std::string& week) {
    return DbPath({"meta", "published", week});
}

void WeekPublisher::Log(ServerLogLevel level, const std::string& line) const {
    if (log_)
        log_(level, line);
}

void WeekPublisher::PublishDue() {
    const long long due = WeekKeys::LastEnded(clock_()).time_since_epoch().count();
    // The usual way out, taken without a lock. The acquire load pairs with the release store at
    // the end of CatchUp.
    if (due <= checkedThrough_.load(std::memory_order_acquire))
        return;
    // Requests behind the first one wait here, so none reads a week as missing while its
    // publication is being written.
    std::lock_guard lock(publishMutex_);
    // Another thread may have finished the work while this one waited for the mutex.
    if (due <= checkedThrough_.load())
        return;
    try {
        CatchUp(due);
    } catch (const std::exception& e) {
        const auto now = std::chrono::steady_clock::now();
        // With the storage down every request would fail here, so the error is logged at most once
        // a minute. The mutex held above also guards this timestamp.
        if (now - lastFailureLogged_ >= std::chrono::minutes(1)) {
            lastFailureLogged_ = now;
            Log(ServerLogLevel::Error, std::string("publishing the finished weeks failed: ") +
                                           e.what() + "; the next request tries again");
        }
    }
}

void WeekPublisher::CatchUp(long long throughDay) {
    long long checked = checkedThrough_.load();
    // Starting one week before the first makes the loop begin with the first itself.
    if (checked == NOT_CHECKED)
        checked = FirstWeek(throughDay) - 7;
    // Days advance by sevens: with checked at 3 and throughDay at 17, the weeks of days 10 and 17
    // are published, and 24 ends the loop.
    for (int n = 0; checked + 7 <= throughDay && n < MAX_CATCH_UP; ++n) {
        const auto week = WeekKeys::Format(std::chrono::sys_days(std::chrono::days(checked + 7)));
        const bool done = storage_.CountLeaves(Record(week).Child("final"), 1) > 0;
        if (!done && !PublishFinal(week))
            break;
        checked += 7;
    }
    // Stored even after a break or at the limit, so the next call resumes at the first week not
    // yet done.
    checkedThrough_.store(checked, std::memory_order_release);
}

// The week before the first start is the oldest one a player could still write to then.
long long WeekPublisher::FirstWeek(long long dueDay) {
    auto stored = storage_.Read(FIRST_WEEK);
    if (stored.is_null()) {
        const auto first = WeekKeys::Format(std::chrono::sys_days(std::chrono::days(dueDay)));
        // Servers starting together may each propose a week, but one write wins. Present is not an
        // error: the read below picks up the winner's value, so all of them start from the same
        // week.
        if (storage_.PutAllUnlessPresent(FIRST_WEEK, {{FIRST_WEEK, first}}) ==
            Storage::WriteStatus::Failed)
            throw StorageError("the first week could not be stored");
        stored = storage_.Read(FIRST_WEEK);
    }
    const auto sunday =
        stored.is_string() ? WeekKeys::Sunday(stored.get<std::string>()) : std::nullopt;
    // Thrown rather than replaced by a default; PublishDue catches it, and the mark stays unset,
    // so the next call reads the node again.
    if (!sunday)
        throw StorageError("meta/first_week is not a week key: " + stored.dump());
    return sunday->time_since_epoch().count();
}

bool WeekPublisher::PublishFinal(const std::string& week) {
    long count = 0;
    const auto values = Publication(storage_, week, TOP, clock_(), true, count);
    // The guard is the "final" member and not the whole record, so a preview is overwritten but a
    // final publication is not.
    switch (storage_.PutAllUnlessPresent(Record(week).Child("final"), values)) {
        case Storage::WriteStatus::Ok:
            Log(ServerLogLevel::Info,
                "published week " + week + ": " + std::to_string(count) + " entries");
            return true;
        case Storage::WriteStatus::Present:
            return true;  // another server was first
        default:
            Log(ServerLogLevel::Error, "week " + week + " could not be published");
            return false;
    }
}

bool WeekPublisher::Published(const std::string& week) {
    {
        std::lock_guard lock(knownMutex_);
        if (known_.count(week) != 0)
            return true;
    }
    // Queried without holding the mutex, so a slow storage does not block weeks already known.
    // Only a positive answer is remembered; an unpublished week is looked up again each time.
    if (storage_.CountLeaves(Record(week), 1) == 0)
        return false;
    std::lock_guard lock(knownMutex_);
    known_.insert(week);
    return true;
}

std::string WeekPublisher::AllWeeks() {
    // The revision is read before the text. If a publication lands in between, newer text is kept
    // under the older revision and the next call rebuilds it; the other order could keep old text
    // under the new revision.
    const auto revision = storage_.Read(REVISION).dump();
    std::lock_guard lock(allWeeksMutex_);
    if (allWeeksText_.empty() || revision != allWeeksRevision_) {
        allWeeksText_ = storage_.Read(DbPath({"last_ranking"})).dump();
        allWeeksRevision_ = revision;
    }
    return allWeeksText_;
}

// Uses PutAll without a guard, so it replaces even a final publication. Zero is a success, for a
// week with no valid entries; -1 alone means failure.
long WeekPublisher::Publish(Storage& storage, const std::string& week, std::size_t top,
                            ServerClock::Time now, std::string& error) {
    const auto sunday = WeekKeys::Sunday(week);
    if (!sunday) {
        error = "a week key is a Sunday as MM-dd-yyyy";
        return -1;
    }
    long count = 0;
    const bool final = now >= WeekKeys::EndedEverywhere(*sunday);
    if (storage.PutAll(Publication(storage, week, top, now, final, count)) !=
        Storage::WriteStatus::Ok) {
        error = "the week could not be stored";
        return -1;
    }
    return count;
}

// A fresh random value differs from the cached revision, which makes the next AllWeeks rebuild.
bool WeekPublisher::Touch(Storage& storage) {
    return storage.Put(REVISION, TokenSigner::RandomToken(12)) == Storage::WriteStatus::Ok;
}

}  // namespace cloudserver
