/*
 * Holds one process-wide root folder and turns resource paths into files below it. SetRoot() or a
 * successful LocateDefaultRoot() has to come first, since an empty root makes FindFile(), and with
 * it LoadText(), return nothing.
 */
#include "platform/core/resources.h"

#include <filesystem>

#include "platform/core/atomic_file.h"

namespace platform {
namespace {

std::string root;

bool IsResourceRoot(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

}  // namespace

void Resources::SetRoot(const std::string& resourcesDir) {
    root = resourcesDir;
}

const std::string& Resources::Root() {
    return root;
}

bool Resources::LocateDefaultRoot(const std::string& executablePath,
                                  const std::string& installedRelative) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Resolving symbolic links first means a program started through a link is searched for beside
    // its real file.
    fs::path folder = fs::weakly_canonical(fs::path(executablePath), ec).parent_path();
    std::vector<fs::path> candidates{folder / "assets/resources"};
    if (!installedRelative.empty())
        candidates.push_back(folder / installedRelative);
    for (const fs::path& candidate : candidates) {
        if (IsResourceRoot(candidate)) {
            root = fs::weakly_canonical(candidate, ec).string();
            return true;
        }
    }
    // The root is assigned only on a match, so a failed search keeps the earlier one.
    return false;
}

std::string Resources::RunningExecutable(const char* argv0) {
    std::error_code ec;
    // This link exists on Linux; where it cannot be read, argv0 is returned unchanged.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : self.string();
}

std::optional<std::string> Resources::FindFile(std::string_view path,
                                               const std::vector<std::string>& extensions) {
    // A path containing ".." is turned down even inside a name such as "a..b".
    if (root.empty() || path.find("..") != std::string_view::npos)
        return std::nullopt;
    std::string base = root + "/" + std::string(path);
    for (const auto& ext : extensions) {
        std::string candidate = base + ext;
        if (AtomicFile::Exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    // The order decides: "name.json" wins over "name.txt", and the empty extension comes last for
    // paths that already carry theirs.
    auto file = FindFile(path, {".json", ".txt", ".bytes", ""});
    if (!file)
        return std::nullopt;
    return AtomicFile::Read(*file);
}

}  // namespace platform
