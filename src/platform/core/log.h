#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogType { Log, Warning, Error, Exception };

struct LogLine {
    LogType type = LogType::Log;
    std::string message;
    std::string stack;
};

// The engine's log stream. Every line goes to stderr, to the log file once one is
// opened, and to each subscriber, in the order they subscribed. Thread-safe.
class Log {
public:
    using Subscriber = std::function<void(const LogLine&)>;
    using SubscriptionId = int;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message, std::string_view stack);
    static void Write(LogType type, std::string_view message, std::string_view stack);

    static SubscriptionId Subscribe(Subscriber subscriber);
    static void Unsubscribe(SubscriptionId id);

    // Appends every later line to this file (the log is a stream, not a replaced file).
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Tests silence stderr; the file and subscribers still get every line.
    static void SetEchoToStderr(bool echo);

    static const char* TypeName(LogType type);
};

}  // namespace platform
