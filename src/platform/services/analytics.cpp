#include "platform/services/analytics.h"

#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/services/json_lines.h"

namespace platform {
namespace {

std::vector<Analytics::Event>& Store() {
    static std::vector<Analytics::Event> events;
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

// A parameter with broken UTF-8 must not stop the event.
std::string Dump(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "Analytics", &Analytics::Reset);

}  // namespace

void Analytics::LogEvent(std::string_view name, nlohmann::ordered_json params) {
    if (!params.is_object())
        params = nlohmann::ordered_json::object();
    nlohmann::ordered_json line = {
        {"time", Clock::FormatIso(Clock::Now())}, {"name", name}, {"params", params}};
    if (!JsonLines::Append(FilePath(), Dump(line))) {
        Log::Warning("Analytics: could not append to " + FilePath());
    }
    Store().push_back({std::string(name), std::move(params)});
}

const std::vector<Analytics::Event>& Analytics::Events() {
    return Store();
}

nlohmann::json Analytics::ToJson() {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : Store()) {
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
