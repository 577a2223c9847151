#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The cloud backend's crash reporting on the desktop: every report is appended as one JSON
// line to crash_reports.jsonl in the persistent data folder. It never writes to the log, so
// a log subscriber may forward log lines here without looping. Any thread may report: a
// report is written at once, under a lock, so one made just before a crash is kept.
class CrashReporter {
public:
    struct Report {
        std::string kind;  // "log" or "exception"
        std::string text;
    };

    static void Log(std::string_view text);
    static void LogException(std::string_view message);
    // A copy: other threads may be adding to the list.
    static std::vector<Report> Reports();
    static std::string FilePath();
    static void Reset();
};

}  // namespace platform
