/*
 * Opens the file afresh for each line and sends line and newline from one buffer; only an
 * interrupted write is retried, and a short write returns false.
 */
#include "platform/services/json_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool JsonLines::Append(const std::string& path, std::string_view line) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::string whole(line);
    whole += '\n';
    ssize_t written;
    do {
        written = ::write(fd, whole.data(), whole.size());
    } while (written < 0 && errno == EINTR);
    ::close(fd);
    return written == static_cast<ssize_t>(whole.size());
}

}  // namespace platform
