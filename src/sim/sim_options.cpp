/*
 * Turns the argument list into a SimOptions through two tables, one of switches that stand alone
 * and one of flags that take the next argument as their value. Parse walks the arguments once, and
 * each table entry writes straight into the options being built, so a repeated flag overrides its
 * earlier value. The first unknown flag or refused value ends the walk with an error. Rules that
 * involve several flags are checked after the walk, when their order no longer matters.
 */
#include "sim/sim_options.h"

#include <fmt/format.h>

#include <charconv>
#include <functional>
#include <map>
#include <sstream>

namespace Sim {
namespace {

constexpr int MAX_JOBS = 256;
constexpr int MAX_BREAD_LEVEL = 10;
// SimRunner narrows its session count to int; at 100 rounds a session this limit gives 1,000,000
// sessions, well within range.
constexpr long long MAX_ROUNDS = 100'000'000;
constexpr int MAX_DAYS = 3650;

// Accepts `text` only when the whole of it is a number from `min` to `max`, both included.
// from_chars takes no leading space or plus sign and reports overflow, and the test on `end`
// refuses a tail such as in "12x". `out` keeps its old value on failure.
template <typename T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

// "1,3" or "bomb,shield": the round items by number or name.
bool ParseItems(const std::string& text, std::set<int>& items) {
    static const std::map<std::string, int> names = {{"1", 1},    {"2", 2},         {"3", 3},
                                                     {"bomb", 1}, {"same-food", 2}, {"shield", 3}};
    // A later --items replaces an earlier one and does not add to it.
    items.clear();
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        const auto found = names.find(part);
        // An empty part is no known name, so "1,,2" is refused.
        if (found == names.end())
            return false;
        // Numbers and names meet in one set, so "1,bomb" equips item 1 once.
        items.insert(found->second);
    }
    return !items.empty();
}

bool ParseLevels(const std::string& text, std::vector<int>& levels) {
    // Clearing drops the default levels, so "--totals-at 3" leaves just level 3. Order and repeats
    // are kept as given, and an empty text is accepted as no levels.
    levels.clear();
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        int level = 0;
        if (!ParseNumber(part, level, 1, MAX_BREAD_LEVEL))
            return false;
        levels.push_back(level);
    }
    return true;
}

using Setter = std::function<bool(SimOptions&, const std::string&)>;

// Each setter stores its value and returns false to refuse it. The map is built on first use, and
// each call returns the same one, which lets Parse compare find() from one call with end() from
// another.
const std::map<std::string, Setter>& Valued() {
    static const std::map<std::string, Setter> setters = {
        {"--rounds",
         [](SimOptions& o, const std::string& v) {
             // The mode flags share one field, so the last one given decides: "--rounds 5 --days
             // 3" plays days.
             o.mode = SimOptions::Mode::Rounds;
             return ParseNumber(v, o.rounds, 1LL, MAX_ROUNDS);
         }},
        {"--days",
         [](SimOptions& o, const std::string& v) {
             o.mode = SimOptions::Mode::Days;
             return ParseNumber(v, o.days, 1, MAX_DAYS);
         }},
        {"--players", [](SimOptions& o,
                         const std::string& v) { return ParseNumber(v, o.players, 1, 1'000'000); }},
        {"--rounds-per-day",
         [](SimOptions& o, const std::string& v) {
             return ParseNumber(v, o.roundsPerDay, 1, 1000);
         }},
        {"--seed", [](SimOptions& o,
                      const std::string& v) { return ParseNumber(v, o.seed, 0u, 0xffffffffu); }},
        {"--jobs",
         [](SimOptions& o, const std::string& v) { return ParseNumber(v, o.jobs, 1, MAX_JOBS); }},
        {"--patience",
         [](SimOptions& o, const std::string& v) { return ParseNumber(v, o.patience, 1, 86'400); }},
        {"--player",
         [](SimOptions& o, const std::string& v) {
             const auto model = PlayerModel::ByName(v);
             if (model)
                 o.model = *model;
             return model.has_value();
         }},
        {"--items", [](SimOptions& o, const std::string& v) { return ParseItems(v, o.items); }},
        {"--bread-level",
         [](SimOptions& o, const std::string& v) {
             return ParseNumber(v, o.breadLevel, 1, MAX_BREAD_LEVEL);
         }},
        {"--totals-at",
         [](SimOptions& o, const std::string& v) { return ParseLevels(v, o.totalsAt); }},
        {"--assets",
         [](SimOptions& o, const std::string& v) {
             o.assetsDir = v;
             // An empty folder is refused because main takes an empty `assetsDir` to mean that the
             // flag was not given.
             return !v.empty();
         }},
    };
    return setters;
}

const std::map<std::string, std::function<void(SimOptions&)>>& Switches() {
    static const std::map<std::string, std::function<void(SimOptions&)>> switches = {
        {"--continue", [](SimOptions& o) { o.buyContinue = true; }},
        {"--videos", [](SimOptions& o) { o.videos = true; }},
        {"--tables", [](SimOptions& o) { o.mode = SimOptions::Mode::Tables; }},
        {"--help", [](SimOptions& o) { o.showHelp = true; }},
    };
    return switches;
}

}  // namespace

const char* SimOptions::Usage() {
    // The defaults named here are written by hand and have to follow the initial values in
    // SimOptions.
    return "usage: morvale-sim (--rounds N | --days N | --tables) [options]\n"
           "  --rounds N          N rounds from the lobby to the result screen, one JSON line\n"
           "                      each, every bread at --bread-level\n"
           "  --days N            N days of play for each of --players players from a fresh\n"
           "                      install: a JSON line per round and per day\n"
           "  --tables            the balance tables as the game reads them, and every draw of\n"
           "                      the daily bonus\n"
           "  --seed S            the first seed (default 1); round i plays on seed S + i\n"
           "  --jobs N            split the rounds or players over N processes (default 1)\n"
           "  --patience S        fail the run when a worker finishes no session for S seconds\n"
           "  --player NAME       average (default), good or perfect\n"
           "  --items LIST        with --rounds, equip these items every round: 1,2,3 or\n"
           "                      bomb,same-food,shield\n"
           "  --continue          with --rounds, buy the continuation with coins in every round\n"
           "  --videos            the ads on, and every video offered watched\n"
           "  --players N         players for --days (default 1)\n"
           "  --rounds-per-day N  rounds each day for --days (default 10)\n"
           "  --bread-level L     the breads' level for --rounds (default 1)\n"
           "  --totals-at LIST    levels to give each round's total at too (default 1,5,10)\n"
           "  --assets DIR        the assets/resources folder (default: next to the program)\n"
           "  --help              this text\n";
}

std::optional<SimOptions> SimOptions::Parse(const std::vector<std::string>& args,
                                            std::string& error) {
    SimOptions options;
    bool modeGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        modeGiven |= flag == "--rounds" || flag == "--days" || flag == "--tables";
        // Switches take no value, so the walk moves on by one argument; a flag with a value moves
        // on by two.
        if (const auto found = Switches().find(flag); found != Switches().end()) {
            found->second(options);
            continue;
        }
        const auto setter = Valued().find(flag);
        if (setter == Valued().end()) {
            error = fmt::format("unknown flag {}", flag);
            return std::nullopt;
        }
        // The bounds test must come first, since the setter reads the next argument. That argument
        // is taken whatever it looks like, so "--assets --videos" names a folder called
        // "--videos".
        if (i + 1 >= args.size() || !setter->second(options, args[i + 1])) {
            error =
                fmt::format("{} wants {}", flag, i + 1 < args.size() ? "another value" : "a value");
            return std::nullopt;
        }
        ++i;
    }
    // Help needs no mode, but an unknown flag beside it has already been refused above.
    if (!modeGiven && !options.showHelp) {
        error = "say --rounds N, --days N or --tables";
        return std::nullopt;
    }
    // A day's player pays for its rounds from its own coins, so it cannot be told to buy.
    if (options.days > 0 && (!options.items.empty() || options.buyContinue)) {
        error = "--items and --continue go with --rounds";
        return std::nullopt;
    }
    return options;
}

}  // namespace Sim
