#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Server-sent events as they arrive in pieces: "event:" and "data:" lines up to a blank
// line make one event; comment lines (":") keep the stream alive and are skipped.
class EventStreamParser {
public:
    using OnEvent = std::function<void(const std::string& name, const std::string& data)>;

    explicit EventStreamParser(OnEvent onEvent) : onEvent_(std::move(onEvent)) {}
    void Feed(std::string_view bytes);

private:
    void Line(const std::string& line);

    OnEvent onEvent_;
    std::string pending_;
    std::string name_;
    std::string data_;
};

}  // namespace platform
