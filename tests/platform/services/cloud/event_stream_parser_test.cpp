/*
 * Feeds server-sent event text to the parser in pieces and compares the events it reports, written
 * as name=data. A blank line completes an event, and one without a name is called message.
 */
#include "platform/services/cloud/event_stream_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(EventStreamParser, EventsArriveWholeWhateverThePieces) {
    struct Row {
        const char* why;
        std::vector<std::string> pieces;
        std::vector<std::string> events;  // "name=data"
    };
    const Row rows[] = {
        {"one event", {"event: token\ndata: {\"t\":1}\n\n"}, {"token={\"t\":1}"}},
        {"split anywhere", {"eve", "nt: message\nda", "ta: x\n", "\n"}, {"message=x"}},
        {"keep-alive comments are skipped", {": keep-alive\n\n", "data: y\n\n"}, {"message=y"}},
        {"CRLF line ends", {"event: a\r\ndata: b\r\n\r\n"}, {"a=b"}},
        {"two data lines join", {"data: 1\ndata: 2\n\n"}, {"message=1\n2"}},
        {"an unfinished event waits", {"event: a\ndata: b\n"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        std::vector<std::string> events;
        // Each row gets its own parser, so an unfinished event cannot spill into the next row.
        EventStreamParser parser([&events](const std::string& name, const std::string& data) {
            events.push_back(name + "=" + data);
        });
        for (const auto& piece : row.pieces)
            parser.Feed(piece);
        // Comparing whole lists also catches surplus events, such as one made from a keep-alive
        // comment.
        EXPECT_EQ(events, row.events);
    }
}

}  // namespace
}  // namespace platform
