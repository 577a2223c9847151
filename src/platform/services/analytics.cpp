/*
 * Records events in two places: a journal file of JSON lines and a short list in memory. LogEvent
 * rotates the journal if it is full, appends the line, then stores the event and trims the list.
 * User properties and the collection switch are held in memory only, and Reset clears them
 * together with the events. All of this state sits in function-local statics, which are created on
 * first use.
 */
#include "platform/services/analytics.h"

#include <filesystem>

#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/services/json_lines.h"

namespace platform {
namespace {

std::deque<Analytics::Event>& Store() {
    static std::deque<Analytics::Event> events;
    return events;
}

std::vector<std::pair<std::string, std::string>>& Properties() {
    static std::vector<std::pair<std::string, std::string>> properties;
    return properties;
}

bool& Collecting() {
    static bool collecting = false;
    return collecting;
}

// The full journal becomes the one old copy before the next line starts a fresh file.
void RotateIfFull(const std::string& path) {
    // A missing file also reports an error here, so the first event ever simply skips the
    // rotation. The size is checked before the append, so the last line may carry the file a
    // little past the limit.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size < Analytics::MAX_FILE_BYTES)
        return;
    std::filesystem::rename(path, path + ".1", ec);
    if (ec)
        Log::Warning("Analytics: could not rotate " + path + ": " + ec.message());
}

// A parameter with broken UTF-8 must not stop the event.
std::string Dump(const nlohmann::ordered_json& json) {
    // An indent of -1 keeps the whole event on one line, as the journal needs. The default handler
    // would throw on broken UTF-8; this one puts a replacement character in its place.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Initialising this constant is what registers Reset; its value is never read.
[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "Analytics", &Analytics::Reset);

}  // namespace

void Analytics::LogEvent(std::string_view name, nlohmann::ordered_json params) {
    // A null, list or plain value is replaced by an empty object, so stored params are objects in
    // every case.
    if (!params.is_object())
        params = nlohmann::ordered_json::object();
    nlohmann::ordered_json line = {
        {"time", Clock::FormatIso(Clock::Now())}, {"name", name}, {"params", params}};
    const std::string path = FilePath();
    RotateIfFull(path);
    // A failed write is only logged; the event still goes into memory below.
    if (!JsonLines::Append(path, Dump(line))) {
        Log::Warning("Analytics: could not append to " + path);
    }
    auto& events = Store();
    events.push_back({std::string(name), std::move(params)});
    while (events.size() > EVENTS_KEPT)
        events.pop_front();
}

const std::deque<Analytics::Event>& Analytics::Events() {
    return Store();
}

nlohmann::json Analytics::ToJson() {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : Store()) {
        // Going through text turns the ordered JSON into the plain kind and replaces broken UTF-8
        // in the params on the way.
        out.push_back({{"name", e.name}, {"params", nlohmann::json::parse(Dump(e.params))}});
    }
    return out;
}

std::string Analytics::FilePath() {
    return Folders::PersistentDataPath() + "/analytics.jsonl";
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
    Collecting() = enabled;
}

bool Analytics::collectionEnabled() {
    return Collecting();
}

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
    Properties().emplace_back(name, value);
}

const std::vector<std::pair<std::string, std::string>>& Analytics::UserPropertyWrites() {
    return Properties();
}

void Analytics::Reset() {
    Store().clear();
    Properties().clear();
    Collecting() = false;
}

}  // namespace platform
