#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The command line of the program.
struct Options {
    bool headless = false;
    bool fullscreen = false;
    std::string scriptPath;  // "-" reads commands from standard input
    std::string dataDir;
    std::string cacheDir;
    std::string assetsDir;
    int width = 480;
    int height = 800;
    std::optional<unsigned> seed;
    // --ads off: no ad is ever shown, and the game hides every offer that needs a video.
    bool ads = true;
    bool showHelp = false;

    // Nullopt and a message in `error` for an unknown flag or a bad value.
    static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};

}  // namespace platform
