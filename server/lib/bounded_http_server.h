#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

namespace httplib {
class Server;
}

namespace cloudserver {

// A plain HTTP server that holds each request on a connection to a deadline and a number of
// bytes, from its first line to the end of its body: a client trickling bytes, or sending
// headers without end, is cut off instead of holding a thread or growing the server's memory.
class BoundedHttpServer {
public:
    struct Limits {
        std::chrono::milliseconds requestTime{10000};
        // The request line with the headers, and the body.
        std::size_t headBytes = 0;
        std::size_t bodyBytes = 0;
    };

    static std::unique_ptr<httplib::Server> Make(const Limits& limits);
};

}  // namespace cloudserver
