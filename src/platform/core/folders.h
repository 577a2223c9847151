#pragma once

#include <string>

namespace platform {

// The persistent data folder (progress, preferences) and the temporary cache folder.
// Defaults follow the XDG base directories; flags and environment variables override them.
class Folders {
public:
    // Resolution order: explicit value (a flag), then MORVALE_DATA_DIR / MORVALE_CACHE_DIR,
    // then $XDG_DATA_HOME/morvale and $XDG_CACHE_HOME/morvale, then ~/.local/share and ~/.cache.
    // The start-up calls it once; it also deletes the temporary files that writes interrupted
    // by an earlier run left in both folders.
    static void Configure(const std::string& dataDirFlag, const std::string& cacheDirFlag);
    static void SetPersistentDataPath(const std::string& path);
    static void SetTemporaryCachePath(const std::string& path);

    // Both folders exist once these return (created on first use).
    static const std::string& PersistentDataPath();
    static const std::string& TemporaryCachePath();

    static bool EnsureDirectory(const std::string& path);
};

}  // namespace platform
