/*
 * Checks each URL against a short list of allowed forms, then passes it to SDL in a live run or
 * only logs it otherwise. Allowed requests go into one deque in both cases, with a flag for
 * whether the desktop took them, and the oldest drop out beyond REQUESTS_KEPT. Refused URLs are
 * logged but not recorded.
 */
#include "platform/services/url_handler.h"

#include <SDL.h>
#include <fmt/format.h>

#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/services/device_services.h"

namespace platform {
namespace {

std::deque<UrlHandler::Request>& Store() {
    static std::deque<UrlHandler::Request> requests;
    return requests;
}

// A text shorter than the prefix simply compares unequal, since substr stops at the end of the
// text. An empty prefix matches everything.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// An escaped URL has nothing a shell, a terminal or a parser could take for a separator.
bool IsPrintableAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7f)
            return false;
    }
    return true;
}

bool IsUnreservedOrSlash(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "UrlHandler", &UrlHandler::Reset);

}  // namespace

bool UrlHandler::IsAllowed(std::string_view url) {
    if (!IsPrintableAscii(url))
        return false;
    if (StartsWith(url, "mailto:"))
        return url.size() > 7;
    if (StartsWith(url, "https://"))
        return url.size() > 8;
    return url == DataFolderUrl();
}

std::string UrlHandler::DataFolderUrl() {
    std::string url = "file://";
    // Encodes byte by byte, so a space becomes %20 and a UTF-8 "é" becomes %C3%A9. The result is
    // plain ASCII and passes the check in IsAllowed.
    for (unsigned char c : Folders::PersistentDataPath()) {
        if (IsUnreservedOrSlash(c))
            url += static_cast<char>(c);
        else
            url += fmt::format("%{:02X}", c);
    }
    if (url.back() != '/')
        url += '/';
    return url;
}

bool UrlHandler::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Log::Warning(fmt::format("UrlHandler: refused to open '{}'", url));
        return false;
    }
    Request request{url, false};
    if (DeviceServices::IsLive()) {
        // SDL hands the URL to xdg-open in a child process of its own and returns at once.
        request.opened = SDL_OpenURL(url.c_str()) == 0;
        if (!request.opened)
            Log::Warning(
                fmt::format("UrlHandler: the desktop could not open it: {}", SDL_GetError()));
    } else {
        Log::Info(fmt::format("UrlHandler: would open {}", url));
    }
    auto& requests = Store();
    requests.push_back(std::move(request));
    while (requests.size() > REQUESTS_KEPT)
        requests.pop_front();
    // True means the URL was allowed and recorded, even if the desktop failed to open it; the
    // request's opened flag tells that.
    return true;
}

const std::deque<UrlHandler::Request>& UrlHandler::Requests() {
    return Store();
}

nlohmann::json UrlHandler::ToJson(std::string_view scheme) {
    nlohmann::json out = nlohmann::json::array();
    for (const Request& request : Store()) {
        if (StartsWith(request.url, scheme))
            out.push_back({{"url", request.url}, {"opened", request.opened}});
    }
    return out;
}

void UrlHandler::Reset() {
    Store().clear();
}

}  // namespace platform
