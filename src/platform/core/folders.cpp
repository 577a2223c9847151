/*
 * Settles where lasting data and cached data live, creates both folders and clears out what
 * interrupted writes left there. Configure resolves each path through Pick and hands it to a
 * setter, which stores it in a file-level string and makes the folder. The getters run Configure
 * without flags while their string is still empty, so code that asks early gets the environment's
 * or the default folders.
 */
#include "platform/core/folders.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"

namespace platform {
namespace {

std::string dataPath;
std::string cachePath;
// Files last changed before this cannot belong to a write of this run.
const std::filesystem::file_time_type runStart = std::filesystem::file_time_type::clock::now();

std::string FromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// With HOME=/home/p and the XDG variable unset, ".local/share" gives /home/p/.local/share/morvale.
// With neither set the result is ./morvale, relative to the working directory.
std::string XdgFolder(const char* xdgVariable, const char* homeFallback) {
    std::string base = FromEnv(xdgVariable);
    if (base.empty()) {
        std::string home = FromEnv("HOME");
        base = home.empty() ? std::string(".") : home + "/" + homeFallback;
    }
    return base + "/morvale";
}

std::string Pick(const std::string& flag, const char* envName, const char* xdgVariable,
                 const char* homeFallback) {
    // A flag or a MORVALE variable is used exactly as given, with no /morvale added. A variable
    // set to an empty string counts as unset.
    if (!flag.empty())
        return flag;
    std::string env = FromEnv(envName);
    if (!env.empty())
        return env;
    return XdgFolder(xdgVariable, homeFallback);
}

}  // namespace

void Folders::Configure(const std::string& dataDirFlag, const std::string& cacheDirFlag) {
    SetPersistentDataPath(Pick(dataDirFlag, "MORVALE_DATA_DIR", "XDG_DATA_HOME", ".local/share"));
    SetTemporaryCachePath(Pick(cacheDirFlag, "MORVALE_CACHE_DIR", "XDG_CACHE_HOME", ".cache"));
    // A crash between writing a temporary file and renaming it leaves the file behind.
    AtomicFile::RemoveStaleTemporaries(dataPath, runStart);
    // When both settings name the same folder, one sweep is enough.
    if (cachePath != dataPath)
        AtomicFile::RemoveStaleTemporaries(cachePath, runStart);
}

void Folders::SetPersistentDataPath(const std::string& path) {
    dataPath = path;
    EnsureDirectory(dataPath);
}

void Folders::SetTemporaryCachePath(const std::string& path) {
    cachePath = path;
    EnsureDirectory(cachePath);
}

const std::string& Folders::PersistentDataPath() {
    if (dataPath.empty())
        Configure("", "");
    return dataPath;
}

const std::string& Folders::TemporaryCachePath() {
    if (cachePath.empty())
        Configure("", "");
    return cachePath;
}

bool Folders::EnsureDirectory(const std::string& path) {
    std::error_code ec;
    // The return value is also false for a folder that already exists, so only ec tells a failure.
    std::filesystem::create_directories(path, ec);
    if (ec) {
        Log::Error(fmt::format("Could not create the folder {}: {}", path, ec.message()));
        return false;
    }
    return true;
}

}  // namespace platform
