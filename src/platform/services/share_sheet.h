#pragma once

#include <deque>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// The phone's share sheet on the desktop: a text goes to the clipboard; a file's path goes
// to the clipboard and the data folder opens in the file manager, so the player can pick
// the file up from there. Each share is kept for the state dump.
class ShareSheet {
public:
    static constexpr size_t SHARES_KEPT = 20;

    struct Share {
        std::string kind;    // "text" or "file"
        std::string text;    // the text shared, or the title that goes with a file
        std::string path;    // the file shared; empty for a text
        std::string target;  // the app the phone would have preferred
        bool copied = false;
    };

    static void ShareText(const std::string& text, const std::string& target);
    static void ShareFile(const std::string& title, const std::string& path,
                          const std::string& target);
    // The latest shares, oldest first.
    static const std::deque<Share>& Shares();
    static nlohmann::json ToJson();
    static void Reset();
};

}  // namespace platform
