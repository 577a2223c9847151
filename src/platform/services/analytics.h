#pragma once

#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The cloud backend's analytics, as it stands on the desktop: each event is appended as one
// JSON line to analytics.jsonl in the persistent data folder and the latest are kept in
// memory for the state dump. The file is rotated to analytics.jsonl.1 once it reaches
// MAX_FILE_BYTES, so a long-lived player's folder never fills up. Main thread only.
class Analytics {
public:
    static constexpr std::uintmax_t MAX_FILE_BYTES = 1024 * 1024;
    static constexpr size_t EVENTS_KEPT = 200;

    struct Event {
        std::string name;
        nlohmann::ordered_json params;  // an object; empty when the event has none
    };

    static void LogEvent(std::string_view name,
                         nlohmann::ordered_json params = nlohmann::ordered_json::object());
    // The collection switch and the user properties sent along with events. Every write of
    // a property is kept in order, so a property set twice shows twice.
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool collectionEnabled();
    static void SetUserProperty(std::string_view name, std::string_view value);
    static const std::vector<std::pair<std::string, std::string>>& UserPropertyWrites();
    // The latest EVENTS_KEPT events, oldest first.
    static const std::deque<Event>& Events();
    static nlohmann::json ToJson();
    static std::string FilePath();
    // Forgets the events and properties in memory (the file is kept); tests start from here.
    static void Reset();
};

}  // namespace platform
