#include "platform/services/crash_reporter.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/reset_registry.h"
#include "platform/services/json_lines.h"

namespace platform {
namespace {

struct Store {
    std::mutex mutex;
    std::vector<CrashReporter::Report> reports;
};

Store& TheStore() {
    static Store store;
    return store;
}

void Record(const char* kind, std::string_view text) {
    nlohmann::ordered_json line = {
        {"time", Clock::FormatIso(Clock::Now())}, {"kind", kind}, {"text", text}};
    std::string dumped = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Looked up before the lock: finding the folder may log, and the log feeds this.
    std::string path = CrashReporter::FilePath();
    Store& store = TheStore();
    // The file and the list in one order. No log line on failure, for the same reason.
    std::lock_guard lock(store.mutex);
    JsonLines::Append(path, dumped);
    store.reports.push_back({kind, std::string(text)});
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "CrashReporter", &CrashReporter::Reset);

}  // namespace

void CrashReporter::Log(std::string_view text) {
    Record("log", text);
}
void CrashReporter::LogException(std::string_view message) {
    Record("exception", message);
}
std::vector<CrashReporter::Report> CrashReporter::Reports() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.reports;
}
std::string CrashReporter::FilePath() {
    return Folders::PersistentDataPath() + "/crash_reports.jsonl";
}
void CrashReporter::Reset() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.reports.clear();
}

}  // namespace platform
