#include "platform/core/log.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct Subscription {
    Log::SubscriptionId id = 0;
    // Shared, so a subscriber that unsubscribes itself is not destroyed while it runs.
    std::shared_ptr<const Log::Subscriber> call;
};

struct LogState {
    // Held through the subscribers too; recursive, so one may log, subscribe or unsubscribe.
    std::recursive_mutex mutex;
    std::vector<Subscription> subscribers;
    Log::SubscriptionId nextId = 1;
    std::FILE* file = nullptr;
    bool echo = true;
    LogType stderrLevel = LogType::Log;
};

LogState& State() {
    static LogState state;
    return state;
}

std::string CurrentStack() {
    void* frames[32];
    int count = backtrace(frames, 32);
    char** symbols = backtrace_symbols(frames, count);
    std::string stack;
    // Skip the frames of the log itself.
    for (int i = 3; symbols != nullptr && i < count; ++i) {
        stack += symbols[i];
        stack += '\n';
    }
    std::free(symbols);
    return stack;
}

}  // namespace

const char* Log::TypeName(LogType type) {
    switch (type) {
        case LogType::Debug:
            return "debug";
        case LogType::Log:
            return "log";
        case LogType::Warning:
            return "warning";
        case LogType::Error:
            return "error";
        case LogType::Exception:
            return "exception";
    }
    return "log";
}

void Log::Debug(std::string_view message) {
    Write(LogType::Debug, message, {});
}
void Log::Info(std::string_view message) {
    Write(LogType::Log, message, {});
}
void Log::Warning(std::string_view message) {
    Write(LogType::Warning, message, {});
}
void Log::Error(std::string_view message) {
    Write(LogType::Error, message, CurrentStack());
}
void Log::Exception(std::string_view message, std::string_view stack) {
    Write(LogType::Exception, message, stack);
}

void Log::Write(LogType type, std::string_view message, std::string_view stack) {
    LogLine line{type, std::string(message), std::string(stack)};
    auto& state = State();
    // One line at a time from start to end: subscribers see the file's order, never run
    // concurrently, and one that Unsubscribe has returned for is not running any more.
    std::lock_guard lock(state.mutex);
    if (state.echo && type >= state.stderrLevel)
        std::fprintf(stderr, "[%s] %s\n", TypeName(type), line.message.c_str());
    if (state.file != nullptr) {
        std::fprintf(state.file, "[%s] %s\n", TypeName(type), line.message.c_str());
        if (!line.stack.empty() && type > LogType::Log)
            std::fprintf(state.file, "%s\n", line.stack.c_str());
        std::fflush(state.file);
    }
    // A copy: a subscriber may change the list; one it removes is not called afterwards.
    std::vector<Subscription> subscribers = state.subscribers;
    for (const Subscription& subscription : subscribers) {
        bool still = std::ranges::any_of(
            state.subscribers, [&](const Subscription& s) { return s.id == subscription.id; });
        if (still)
            (*subscription.call)(line);
    }
}

Log::SubscriptionId Log::Subscribe(Subscriber subscriber) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    SubscriptionId id = state.nextId++;
    state.subscribers.push_back({id, std::make_shared<const Subscriber>(std::move(subscriber))});
    return id;
}

void Log::Unsubscribe(SubscriptionId id) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.subscribers, [id](const Subscription& s) { return s.id == id; });
}

bool Log::OpenFile(const std::string& path) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file != nullptr)
        std::fclose(state.file);
    state.file = std::fopen(path.c_str(), "a");
    return state.file != nullptr;
}

void Log::CloseFile() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file != nullptr)
        std::fclose(state.file);
    state.file = nullptr;
}

void Log::SetEchoToStderr(bool echo) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

void Log::SetStderrLevel(LogType lowest) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrLevel = lowest;
}

}  // namespace platform
