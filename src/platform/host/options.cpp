/*
 * Turns the program's arguments into an Options value or, at the first one it cannot accept, into
 * an error message and no value. Parse starts from the struct's defaults and walks the list left
 * to right; a flag that wants a value takes the next argument and moves the walk past it. A
 * repeated flag overwrites the earlier one, and flags are not checked against each other. --help
 * and --version only set a field, so the arguments after them are still parsed and can still fail.
 */
#include "platform/host/options.h"

#include <fmt/format.h>

#include <charconv>

namespace platform {
namespace {

// Splits at the first 'x' and wants each half to be a number to its last character: "480x800"
// gives 480 and 800, while "480x800x2" fails because the second number stops short of the end.
// from_chars accepts a minus sign, hence the tests above zero. Width and height may already be
// overwritten when the result is false, so the caller must discard them then.
bool ParseSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    const char* end = text.data() + text.size();
    auto w = std::from_chars(text.data(), text.data() + x, width);
    auto h = std::from_chars(text.data() + x + 1, end, height);
    return w.ec == std::errc{} && w.ptr == text.data() + x && h.ec == std::errc{} && h.ptr == end &&
           width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

}  // namespace

// The defaults are written out by hand, so a change to the width or height in Options, or to a
// flag in Parse, has to be repeated in this text.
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
           "  --cloud-url URL     the hosted cloud server (default $MORVALE_CLOUD_URL, else\n"
           "                      a server inside the game on 127.0.0.1)\n"
           "  --cloud off         no cloud backend: sign-in and the leaderboard are off\n"
           "  --language NAME     play this run in NAME (En, Ko, Ja, Zh_Simp, Zh_Trad, De, Fr,\n"
           "                      Es, Th, Id); every start is otherwise in Korean\n"
           "  --sprite-scale N    decode sprites at N (1 to 3) pixels per unit whatever the\n"
           "                      window (default: the smallest that is sharp)\n"
           "  --ads on|off        the house ads (default on; off hides every video offer)\n"
           "  --verbose           every log line on stderr (else only warnings and errors;\n"
           "                      the log file has them all)\n"
           "  --version           the version of the game\n"
           "  --help              this text\n";
}

std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like: '-' works as a script name, and
        // "--script --headless" makes "--headless" the script path. Advancing i here keeps the
        // loop from reading the value as a flag.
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
        } else if (a == "--version") {
            o.showVersion = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--script") {
            if (!value(o.scriptPath))
                return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir))
                return std::nullopt;
        } else if (a == "--cache-dir") {
            if (!value(o.cacheDir))
                return std::nullopt;
        } else if (a == "--language") {
            if (!value(o.language))
                return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetsDir))
                return std::nullopt;
        } else if (a == "--cloud-url") {
            if (!value(o.cloudUrl))
                return std::nullopt;
            // rfind from position 0 can match only at the start, so this is a prefix test, and a
            // case-sensitive one. Nothing after the scheme is checked.
            if (o.cloudUrl.rfind("http://", 0) != 0 && o.cloudUrl.rfind("https://", 0) != 0) {
                error = fmt::format("--cloud-url wants an http:// or https:// URL, not '{}'",
                                    o.cloudUrl);
                return std::nullopt;
            }
        } else if (a == "--cloud") {
            if (!value(v))
                return std::nullopt;
            if (v != "off") {
                error = fmt::format("--cloud takes only 'off', not '{}'", v);
                return std::nullopt;
            }
            o.cloudOff = true;
        } else if (a == "--size") {
            if (!value(v))
                return std::nullopt;
            if (!ParseSize(v, o.width, o.height)) {
                error = fmt::format("--size wants WIDTHxHEIGHT, not '{}'", v);
                return std::nullopt;
            }
        } else if (a == "--sprite-scale") {
            if (!value(v))
                return std::nullopt;
            // The number must reach the end of the text, so "2.5" is refused although its 2 was
            // read. 0 is refused too: that default is had by leaving the flag out.
            auto r = std::from_chars(v.data(), v.data() + v.size(), o.spriteScale);
            if (r.ec != std::errc{} || r.ptr != v.data() + v.size() || o.spriteScale < 1 ||
                o.spriteScale > 3) {
                error = fmt::format("--sprite-scale wants 1, 2 or 3, not '{}'", v);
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
            // Parsed as unsigned, so "-1" is refused, and a number too large for the type is an
            // error rather than wrapping. It enters the optional only after the check, which keeps
            // seed 0 distinct from no seed.
            unsigned seed = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (r.ec != std::errc{} || r.ptr != v.data() + v.size()) {
                error = fmt::format("--seed wants a number, not '{}'", v);
                return std::nullopt;
            }
            o.seed = seed;
        } else if (a.starts_with("-")) {
            // Flags are matched whole, so "--size=480x800" ends up here: a value has to be an
            // argument of its own.
            error = fmt::format("unknown option '{}'", a);
            return std::nullopt;
        } else {
            error = fmt::format("unexpected argument '{}' (options start with --)", a);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace platform
