#pragma once

#include <chrono>
#include <deque>
#include <istream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/vector2.h"

namespace platform {

class Application;
class GameObject;

// Runs the game headless from commands, one a line, at 60 frames per second of simulated
// time (every clock the game reads moves with it). The same commands serve scripts
// (--script FILE, or - for standard input, run as each line arrives) and C++ tests.
class Driver {
public:
    explicit Driver(Application& app, std::ostream& out);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // One command; false when the run must stop, with the reason in error().
    bool Execute(std::string_view line);
    // Every command of `in` until the end, `quit` or a failure. The process exit code:
    // 0 when every command passed, 1 otherwise.
    int Run(std::istream& in);
    const std::string& error() const { return error_; }
    bool quitRequested() const { return quit_; }

    nlohmann::json Dump() const;
    // A dotted path into the dump; under "objects" the next segment is a name resolved as a
    // tap resolves it. Null when the path leads nowhere.
    nlohmann::json Lookup(std::string_view path, std::string& error) const;

    void Frames(int count);
    bool Tap(std::string_view name, bool down, bool up);
    // `notches` of the wheel with the pointer over the named object, as WheelEvent counts them.
    bool Scroll(std::string_view name, float notches);

    static constexpr size_t LOG_LINES_KEPT = 50;
    // The longest a frame waits for the cloud requests in flight (each has its own,
    // shorter timeouts; this only keeps a stuck one from holding a script for ever).
    static constexpr std::chrono::seconds CLOUD_WAIT{60};

private:
    bool Fail(std::string message);
    bool Expect(std::string_view path, std::string_view op, std::string_view value);
    bool PressKey(std::string_view name);
    // `text` (commit) or `compose`, with the rest of the script line.
    bool Type(bool commit, std::string_view rawLine);
    GameObject* ResolveOne(std::string_view name);
    // Where a pointer aims at the named UI object: its centre, laid out for this frame.
    std::optional<Vector2> CentreOf(std::string_view name, GameObject*& target);
    void EnsureStarted();

    Application& app_;
    std::ostream& out_;
    std::string error_;
    bool quit_ = false;
    int lineNumber_ = 0;
    // The latest lines, for dumps; filled on whichever thread logged.
    mutable std::mutex logMutex_;
    std::deque<LogLine> log_;
    Log::SubscriptionId logSubscription_ = 0;
};

}  // namespace platform
