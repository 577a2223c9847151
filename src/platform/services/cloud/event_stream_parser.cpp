/*
 * Cuts a byte stream into lines and gathers them into named events. Feed keeps an unfinished line
 * in `pending_` for the next call and passes whole ones to Line, which collects name and data
 * until a blank line reports the event and clears both.
 */
#include "platform/services/cloud/event_stream_parser.h"

namespace platform {

void EventStreamParser::Feed(std::string_view bytes) {
    pending_.append(bytes);
    std::size_t start = 0;
    for (auto end = pending_.find('\n', start); end != std::string::npos;
         end = pending_.find('\n', start)) {
        std::string line = pending_.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Line(line);
        start = end + 1;
    }
    pending_.erase(0, start);
}

void EventStreamParser::Line(const std::string& line) {
    if (line.empty()) {
        // An event with data but no name is called "message"; further blank lines report nothing.
        if (!data_.empty() || !name_.empty())
            onEvent_(name_.empty() ? "message" : name_, data_);
        name_.clear();
        data_.clear();
        return;
    }
    if (line[0] == ':')
        return;
    const auto colon = line.find(':');
    const std::string field = line.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    // One space at most is removed: of two after the colon, the second stays in the value.
    if (!value.empty() && value[0] == ' ')
        value.erase(0, 1);
    if (field == "event")
        name_ = value;
    else if (field == "data")
        data_ += (data_.empty() ? "" : "\n") + value;
}

}  // namespace platform
