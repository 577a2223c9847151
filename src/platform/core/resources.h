#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Read-only resources shipped with the game, found by a path without extension under
// assets/resources/ ("text/statics/versions", "sound/bgm/Happy_bird", "texture/char_01").
class Resources {
public:
    static void SetRoot(const std::string& resourcesDir);
    static const std::string& Root();
    // Finds the resources of the program at executablePath when no --assets flag was
    // given: assets/resources beside it (the build tree), else installedRelative from its
    // folder (an installed prefix, wherever it was moved). Returns false when neither is.
    static bool LocateDefaultRoot(const std::string& executablePath,
                                  const std::string& installedRelative);
    // The running program's own file (symbolic links resolved), whatever folder it was
    // started from; argv0 only where the system cannot tell.
    static std::string RunningExecutable(const char* argv0);

    // The full path of the first file "<root>/<path><ext>" that exists, trying `extensions`
    // in order ("" tries the path as given).
    static std::optional<std::string> FindFile(std::string_view path,
                                               const std::vector<std::string>& extensions);
    // Text resources: .json, .txt, .bytes.
    static std::optional<std::string> LoadText(std::string_view path);
};

}  // namespace platform
