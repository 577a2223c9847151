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
    // The hosted cloud server's root URL (empty: MORVALE_CLOUD_URL, else the embedded one).
    std::string cloudUrl;
    bool cloudOff = false;
    // The game's language for this run, by its name; the game checks the name.
    std::string language;
    // Sprites decoded at this many pixels per reference unit whatever the output; 0 picks
    // the smallest that is sharp (comparing screenshots across builds wants it fixed).
    int spriteScale = 0;
    // --ads off: no ad is ever shown, and the game hides every offer that needs a video.
    bool ads = true;
    bool showHelp = false;
    bool showVersion = false;
    // Every log line on stderr, not only warnings and errors.
    bool verbose = false;

    // Nullopt and a message in `error` for an unknown flag or a bad value.
    static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};

}  // namespace platform
