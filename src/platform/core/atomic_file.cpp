#include "platform/core/atomic_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace platform {
namespace {

std::string ParentOf(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The rename is only durable once the folder entry itself reaches the disk.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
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

std::string AtomicFile::TempPathFor(const std::string& path) {
    static int counter = 0;
    return fmt::format("{}.tmp-{}-{}", path, ::getpid(), ++counter);
}

bool AtomicFile::Write(const std::string& path, std::string_view bytes, unsigned mode) {
    std::string pattern = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return Fail("cannot create a temporary file", path);
    const char* data = bytes.data();
    size_t left = bytes.size();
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

bool AtomicFile::Commit(const std::string& tempPath, const std::string& path) {
    int fd = ::open(tempPath.c_str(), O_RDONLY);
    if (fd < 0)
        return Fail("temporary file missing", path);
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return Fail("commit failed", path);
    }
    SyncFolder(ParentOf(path));
    return true;
}

std::optional<std::string> AtomicFile::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return content.str();
}

bool AtomicFile::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace platform
