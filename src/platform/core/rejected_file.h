#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Copies of files that were read and rejected (a damaged save file or preferences file), kept
// beside them so they can still be looked at or mended: "<file>.bad-YYYYMMDD-HHMMSS" in local
// time, with ".2", ".3", ... when that second already has one. Only the newest KEEP copies
// of a file stay; older ones are deleted as new ones come.
class RejectedFile {
public:
    static constexpr int KEEP = 5;

    // Writes the copy atomically and drops the oldest beyond KEEP. The copy's path, or
    // nothing (with an error in the log) when it could not be written.
    static std::optional<std::string> Keep(const std::string& path, std::string_view bytes);
    // The copies of `path` that exist, oldest first.
    static std::vector<std::string> Copies(const std::string& path);
};

}  // namespace platform
