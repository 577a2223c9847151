/*
 * Replaces files by way of a temporary neighbour and reads them back whole. Write does the full
 * sequence itself: create, fill, fsync, rename, then fsync the folder. Commit does only the last
 * part, for a file some other code has filled under a name from TempPathFor. Both kinds of
 * temporary name are recognised by IsTemporaryName, which RemoveStaleTemporaries relies on to
 * choose what to delete, so a change to either name format must be made there too.
 */
#include "platform/core/atomic_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/log.h"

namespace platform {
namespace {

// A bare file name such as "save.json" has an empty parent, which could not be opened; "." stands
// for the working folder.
std::string ParentOf(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The rename is only durable once the folder entry itself reaches the disk.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Failure here goes unreported: by now the rename has happened and readers already see the new
    // file.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool Fail(const std::string& what, const std::string& path) {
    Log::Error(fmt::format("Could not write {}: {} ({})", path, what, std::strerror(errno)));
    return false;
}

}  // namespace

// The process id separates concurrent processes and the counter separates calls within one:
// "shot.png" may give "shot.png.tmp-412-1". Only the name is made, no file.
std::string AtomicFile::TempPathFor(const std::string& path) {
    static int counter = 0;
    return fmt::format("{}.tmp-{}-{}", path, ::getpid(), ++counter);
}

bool AtomicFile::Write(const std::string& path, std::string_view bytes, unsigned mode) {
    std::string pattern = path + ".tmp-XXXXXX";
    // mkstemp creates the file with mode 0600 and writes the chosen name into `pattern`, which the
    // later unlink and rename calls use. It sits beside the target because rename cannot cross
    // file systems.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return Fail("cannot create a temporary file", path);
    const char* data = bytes.data();
    size_t left = bytes.size();
    // A write may accept fewer bytes than asked, so the loop advances by what was taken; an
    // interrupted call is simply repeated.
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(pattern.c_str());
            return Fail("write failed", path);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // The content must reach the disk before the rename, or a crash could leave the final name
    // pointing at incomplete data.
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return Fail("flush failed", path);
    }
    ::fchmod(fd, static_cast<mode_t>(mode));
    ::close(fd);
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return Fail("rename failed", path);
    }
    SyncFolder(ParentOf(path));
    return true;
}

// Takes over the temporary file: on success it has become `path`, and if the flush or rename fails
// it is deleted.
bool AtomicFile::Commit(const std::string& tempPath, const std::string& path, Flush flush) {
    int fd = ::open(tempPath.c_str(), O_RDONLY);
    if (fd < 0)
        return Fail("temporary file missing", path);
    // With Flush::Skip the open above still serves to detect a missing temporary file.
    bool synced = flush == Flush::Skip || ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return Fail("commit failed", path);
    }
    if (flush == Flush::ToDisk)
        SyncFolder(ParentOf(path));
    return true;
}

AtomicFile::ReadResult AtomicFile::ReadWhole(const std::string& path) {
    using Status = ReadResult::Status;
    // Non-blocking, so that a pipe in the file's place cannot stall the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return {Status::Missing, {}, {}};
        return {Status::Unreadable, {}, std::strerror(errno)};
    }
    ReadResult result{Status::Read, {}, {}};
    struct stat info {};
    // Opening a directory read-only succeeds, so the type has to be checked on the open
    // descriptor.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {Status::Unreadable, {}, "not a regular file"};
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Replaces the whole result, so bytes read before the error are dropped and never pass
            // for the full content.
            result = {Status::Unreadable, {}, std::strerror(errno)};
            break;
        }
        if (n == 0)
            break;
        result.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return result;
}

std::optional<std::string> AtomicFile::Read(const std::string& path) {
    ReadResult result = ReadWhole(path);
    if (result.status != ReadResult::Status::Read)
        return std::nullopt;
    return std::move(result.bytes);
}

bool AtomicFile::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool AtomicFile::IsTemporaryName(std::string_view name) {
    // The last marker counts, and position 0 is refused because a temporary name always has the
    // target's name in front.
    const size_t at = name.rfind(".tmp-");
    if (at == std::string_view::npos || at == 0)
        return false;
    const std::string_view tail = name.substr(at + 5);
    const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    const auto digits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // mkstemp's six letters and digits (Write), or "<pid>-<counter>" (TempPathFor).
    if (tail.size() == 6 && std::all_of(tail.begin(), tail.end(), alnum))
        return true;
    // For "shot.png.tmp-412-7" the tail is "412-7", and both sides of the dash must be non-empty
    // digits; "412-7-1" fails because the second part holds a dash.
    const size_t dash = tail.find('-');
    return dash != std::string_view::npos && digits(tail.substr(0, dash)) &&
           digits(tail.substr(dash + 1));
}

int AtomicFile::RemoveStaleTemporaries(const std::string& folder,
                                       std::filesystem::file_time_type before) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    // The error-code overloads keep this from throwing on file system errors: a folder that cannot
    // be opened gives 0, and an error while advancing ends the scan with the count so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code entryError;
        if (!IsTemporaryName(path.filename().string()) || !it->is_regular_file(entryError))
            continue;
        const auto changed = fs::last_write_time(path, entryError);
        // A file changed at or after `before` may belong to a write still under way, so it stays.
        if (entryError || changed >= before)
            continue;
        if (fs::remove(path, entryError)) {
            ++removed;
            Log::Info(
                fmt::format("Removed {}, left by a write that was interrupted", path.string()));
        }
    }
    return removed;
}

}  // namespace platform
