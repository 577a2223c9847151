#include "platform/services/crash_reporter.h"

#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/folders.h"
#include "platform/core/reset_registry.h"
#include "platform/services/json_lines.h"

namespace platform {
namespace {

std::vector<CrashReporter::Report>& Store() {
    static std::vector<CrashReporter::Report> reports;
    return reports;
}

void Record(const char* kind, std::string_view text) {
    nlohmann::ordered_json line = {
        {"time", Clock::FormatIso(Clock::Now())}, {"kind", kind}, {"text", text}};
    // No log line on failure: the log is what feeds this reporter.
    JsonLines::Append(CrashReporter::FilePath(),
                      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    Store().push_back({kind, std::string(text)});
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
const std::vector<CrashReporter::Report>& CrashReporter::Reports() {
    return Store();
}
std::string CrashReporter::FilePath() {
    return Folders::PersistentDataPath() + "/crash_reports.jsonl";
}
void CrashReporter::Reset() {
    Store().clear();
}

}  // namespace platform
