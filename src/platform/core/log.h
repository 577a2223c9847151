#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// In rising importance; Debug lines (libraries' chatter) go to the file and subscribers only
// unless the stderr level asks for them.
enum class LogType { Debug, Log, Warning, Error, Exception };

struct LogLine {
    LogType type = LogType::Log;
    std::string message;
    std::string stack;
};

// The engine's log stream. Every line goes to the log file once one is opened and to each
// subscriber, in the order they subscribed; lines at the stderr level or above go to stderr.
// Any thread may log, subscribe and unsubscribe. Lines pass one at a time, so subscribers
// run on the logging thread but never two at once, and see the file's order; a subscriber
// may log, subscribe or unsubscribe, but must not wait for another thread. Once
// Unsubscribe returns, that subscriber is not running (unless it is the caller) and is
// not called again.
class Log {
public:
    using Subscriber = std::function<void(const LogLine&)>;
    using SubscriptionId = int;

    static void Debug(std::string_view message);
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
    // The least important line stderr shows (Log by default; the program shows warnings
    // and worse unless asked to be verbose).
    static void SetStderrLevel(LogType lowest);

    static const char* TypeName(LogType type);
};

}  // namespace platform
