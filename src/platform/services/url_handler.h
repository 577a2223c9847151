#pragma once

#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

// The desktop's URL handler (the mail client for "mailto:", the browser for "https:", the
// file manager for the data folder). Only those URLs are ever handed on, and only whole,
// escaped ones: outside text must never become a command line or a local file to open.
class UrlHandler {
public:
    static constexpr size_t REQUESTS_KEPT = 20;

    struct Request {
        std::string url;
        // Handed to the desktop; false when the services only record (headless, tests).
        bool opened = false;
    };

    // False, with a warning in the log, for a URL the game may not open.
    static bool Open(const std::string& url);
    // "mailto:" or "https://" followed by printable ASCII only, or the data folder's URL.
    static bool IsAllowed(std::string_view url);
    // "file://" and the persistent data folder's path, percent-encoded, with a final "/".
    static std::string DataFolderUrl();
    // The latest requests that were allowed, oldest first.
    static const std::deque<Request>& Requests();
    // The requests whose URL starts with `scheme`, for the state dump.
    static nlohmann::json ToJson(std::string_view scheme);
    static void Reset();
};

}  // namespace platform
