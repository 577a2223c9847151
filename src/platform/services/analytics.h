#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// The cloud backend's analytics, as it stands on the desktop: each event is appended as one
// JSON line to analytics.jsonl in the persistent data folder and kept in memory for the
// state dump. Main thread only.
class Analytics {
public:
    struct Event {
        std::string name;
        nlohmann::ordered_json params;  // an object; empty when the event has none
    };

    static void LogEvent(std::string_view name,
                         nlohmann::ordered_json params = nlohmann::ordered_json::object());
    static const std::vector<Event>& Events();
    static nlohmann::json ToJson();
    static std::string FilePath();
    // Forgets the events in memory (the file is kept); tests start from here.
    static void Reset();
};

}  // namespace platform
