/*
 * Makes a uniquely named folder under shared memory, or under the system's temporary folder when
 * that fails, and deletes its whole tree on destruction.
 */
#include "sim/scratch_folder.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

namespace Sim {
namespace {

std::string MakeIn(const std::filesystem::path& parent) {
    std::string pattern = (parent / "morvale-sim-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return ::mkdtemp(name.data()) != nullptr ? std::string(name.data()) : std::string();
}

}  // namespace

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        path_ = MakeIn("/dev/shm");
    if (path_.empty())
        path_ = MakeIn(std::filesystem::temp_directory_path(ec));
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace Sim
