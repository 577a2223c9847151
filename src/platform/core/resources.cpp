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

bool Resources::LocateDefaultRoot(const std::string& executablePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    // The build places assets/ beside the executable; an installed layout may keep it one
    // level up (bin/ and share/ siblings).
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        for (const char* candidate : {"assets/resources", "share/morvale/assets/resources"}) {
            if (IsResourceRoot(dir / candidate)) {
                root = (dir / candidate).string();
                return true;
            }
        }
        if (dir == dir.root_path())
            break;
    }
    return false;
}

std::optional<std::string> Resources::FindFile(std::string_view path,
                                               const std::vector<std::string>& extensions) {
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
    auto file = FindFile(path, {".json", ".txt", ".bytes", ""});
    if (!file)
        return std::nullopt;
    return AtomicFile::Read(*file);
}

}  // namespace platform
