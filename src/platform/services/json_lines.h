#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends one line to a record file (analytics, crash reports) in a single write, so a
// reader sees whole lines only. These files are journals that only grow, the one kind of
// file not replaced atomically. False when the write fails; nothing is logged.
class JsonLines {
public:
    static bool Append(const std::string& path, std::string_view line);
};

}  // namespace platform
