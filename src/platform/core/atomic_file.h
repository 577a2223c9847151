#pragma once

#include <filesystem>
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
    // Whether a commit waits for the disk: a file the program can make again (a screenshot)
    // only needs the rename, which readers already see whole.
    enum class Flush { ToDisk, Skip };
    // Moves a finished temporary file (written by a library) over `path`, same guarantees.
    static bool Commit(const std::string& tempPath, const std::string& path,
                       Flush flush = Flush::ToDisk);
    // A fresh temporary path next to `path`, for libraries that write files themselves.
    static std::string TempPathFor(const std::string& path);

    struct ReadResult;
    // Tells a file that is not there from one that is there but cannot be read (not a
    // regular file, no permission, an I/O error): only the first may be written afresh.
    static ReadResult ReadWhole(const std::string& path);
    // The content, or nothing when the file is missing or cannot be read.
    static std::optional<std::string> Read(const std::string& path);
    static bool Exists(const std::string& path);

    // Deletes the temporary files that interrupted writes left in `folder` (only names this
    // class makes, only files last changed before `before`); returns how many it deleted.
    static int RemoveStaleTemporaries(const std::string& folder,
                                      std::filesystem::file_time_type before);
    // Whether `name` is one of the temporary names Write and TempPathFor make.
    static bool IsTemporaryName(std::string_view name);
};

struct AtomicFile::ReadResult {
    enum class Status { Read, Missing, Unreadable };
    Status status = Status::Missing;
    std::string bytes;
    // Why an unreadable file could not be read.
    std::string error;
};

}  // namespace platform
