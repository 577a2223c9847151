#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Every file the program writes goes through here: the bytes are written to a temporary
// file in the same folder, flushed to disk and renamed over the old file, so a reader
// sees either the old content or the new, never half of it.
class AtomicFile {
public:
    // False (with an error in the log) when any step fails; the old file is then untouched.
    // `mode` is the new file's permission bits (0600 for a file holding a secret: the
    // temporary file is never readable by others on its way).
    static bool Write(const std::string& path, std::string_view bytes, unsigned mode = 0644);
    // Moves a finished temporary file (written by a library) over `path`, same guarantees.
    static bool Commit(const std::string& tempPath, const std::string& path);
    // A fresh temporary path next to `path`, for libraries that write files themselves.
    static std::string TempPathFor(const std::string& path);

    static std::optional<std::string> Read(const std::string& path);
    static bool Exists(const std::string& path);
};

}  // namespace platform
