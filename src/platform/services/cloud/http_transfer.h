#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>

#include "platform/services/cloud/http_request.h"

namespace platform {

// Runs one request on the calling thread through libcurl, looking at `stop` every 50 ms so
// a shut-down never waits for a slow server.
class HttpTransfer {
public:
    static constexpr std::size_t MAX_BODY_BYTES = 16 * 1024 * 1024;

    static HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>& stop);
    // A long-lived GET whose bytes go to `onData` as they arrive; it ends when the server
    // closes it, when no byte has come for `idleLimit`, or at `stop`.
    static HttpResponse Stream(const HttpRequest& request, std::chrono::milliseconds idleLimit,
                               const std::atomic<bool>& stop,
                               const std::function<void(std::string_view)>& onData);
    // `text` with every character a URL path segment may not hold percent-encoded.
    static std::string EscapeSegment(std::string_view text);
};

}  // namespace platform
