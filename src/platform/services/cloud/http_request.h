#pragma once

#include <chrono>
#include <string>

namespace platform {

// One HTTP exchange as the cloud client makes it: what goes out, the bounds on how long it
// may take, and what came back.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::string body;  // sent as application/json when not empty, or for POST and PUT
    std::chrono::milliseconds connectTimeout{5000};
    // The whole exchange; zero for none (the message stream, which has its own bound).
    std::chrono::milliseconds totalTimeout{15000};
};

struct HttpResponse {
    int status = 0;  // 0 when no answer came (refused, unreachable, timed out, cancelled)
    std::string body;
    std::string error;  // why there was no answer; never holds the URL's query
    bool canceled = false;

    bool ok() const { return status >= 200 && status < 300; }
};

}  // namespace platform
