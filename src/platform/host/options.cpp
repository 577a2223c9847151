#include "platform/host/options.h"

#include <fmt/format.h>

#include <charconv>

namespace platform {
namespace {

bool ParseSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    auto w = std::from_chars(text.data(), text.data() + x, width);
    auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    return w.ec == std::errc{} && h.ec == std::errc{} && width > 0 && height > 0 &&
           width <= 16384 && height <= 16384;
}

}  // namespace

const char* Options::Usage() {
    return "usage: morvale [options]\n"
           "  --headless          no window and no audio device (for scripts and tests)\n"
           "  --script FILE       run automation commands from FILE ('-' for standard input)\n"
           "  --data-dir DIR      persistent data folder (default $MORVALE_DATA_DIR or\n"
           "                      $XDG_DATA_HOME/morvale)\n"
           "  --cache-dir DIR     cache folder (default $MORVALE_CACHE_DIR or\n"
           "                      $XDG_CACHE_HOME/morvale)\n"
           "  --assets DIR        the assets/resources folder to load from\n"
           "  --size WxH          window (or headless surface) size in pixels, default 480x800\n"
           "  --fullscreen        start in full screen (F11 toggles)\n"
           "  --seed N            seed the random generator\n"
           "  --ads on|off        the house ads (default on; off hides every video offer)\n"
           "  --help              this text\n";
}

std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = fmt::format("{} needs a value", a);
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            o.showHelp = true;
        } else if (a == "--script") {
            if (!value(o.scriptPath))
                return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir))
                return std::nullopt;
        } else if (a == "--cache-dir") {
            if (!value(o.cacheDir))
                return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetsDir))
                return std::nullopt;
        } else if (a == "--size") {
            if (!value(v))
                return std::nullopt;
            if (!ParseSize(v, o.width, o.height)) {
                error = fmt::format("--size wants WIDTHxHEIGHT, not '{}'", v);
                return std::nullopt;
            }
        } else if (a == "--ads") {
            if (!value(v))
                return std::nullopt;
            if (v != "on" && v != "off") {
                error = fmt::format("--ads wants on or off, not '{}'", v);
                return std::nullopt;
            }
            o.ads = v == "on";
        } else if (a == "--seed") {
            if (!value(v))
                return std::nullopt;
            unsigned seed = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (r.ec != std::errc{} || r.ptr != v.data() + v.size()) {
                error = fmt::format("--seed wants a number, not '{}'", v);
                return std::nullopt;
            }
            o.seed = seed;
        } else {
            error = fmt::format("unknown option '{}'", a);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace platform
