/*
 * Plays one session of a run: RunSession sets up a scratch folder and a headless game, then hands
 * them to RunRounds or RunDays according to the mode. Rounds share one game within their session
 * and are numbered across the whole run, so the seed of a round follows from its number and not
 * from the session that holds it. What goes wrong is reported twice, in the JSON lines and in the
 * returned bool.
 */
#include "sim/sim_runner.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "player/mv_user.h"
#include "sim/day_flow.h"
#include "sim/headless_game.h"
#include "sim/round_flow.h"
#include "sim/round_record.h"
#include "sim/scratch_folder.h"
#include "sim/screens.h"

namespace Sim {
namespace {

// Rounds without progression pay their items and continuations from a purse kept this full.
constexpr int ROUND_PURSE = 100'000;

// A Monday morning: every run starts on the same date, so a seeded run plays the same.
platform::LocalTime StartTime() {
    return platform::Clock::FromCivil(2026, 3, 2, 9, 0, 0);
}

// A fixed mixing of the bits, so neighbouring game seeds give bot seeds with no visible relation,
// and the same game seed gives the same bot seed each time.
std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

void WriteError(std::ostream& out, long long round, std::uint32_t seed, const std::string& why) {
    out << nlohmann::json{{"type", "error"}, {"round", round}, {"seed", seed}, {"error", why}}
               .dump()
        << "\n";
}

}  // namespace

std::uint32_t SimRunner::GameSeed(std::uint32_t seed, long long i) {
    // The sum wraps at 32 bits: seed 4294967295 with round 1 gives 0.
    return static_cast<std::uint32_t>(seed + static_cast<std::uint64_t>(i));
}

std::uint64_t SimRunner::BotSeed(std::uint32_t gameSeed) {
    return SplitMix(gameSeed);
}

int SimRunner::SessionCount() const {
    if (options_.mode == SimOptions::Mode::Rounds)
        return static_cast<int>((options_.rounds + ROUNDS_PER_SESSION - 1) / ROUNDS_PER_SESSION);
    return options_.mode == SimOptions::Mode::Days ? options_.players : 0;
}

long long SimRunner::RoundsIn(int k) const {
    if (options_.mode == SimOptions::Mode::Rounds)
        return std::min<long long>(
            ROUNDS_PER_SESSION, options_.rounds - static_cast<long long>(k) * ROUNDS_PER_SESSION);
    return static_cast<long long>(options_.days) * options_.roundsPerDay;
}

RoundPlan SimRunner::PlanFor(const SimOptions& options, std::uint32_t gameSeed) {
    RoundPlan plan;
    plan.model = options.model;
    plan.gameSeed = gameSeed;
    plan.botSeed = BotSeed(gameSeed);
    plan.items = options.items;
    plan.buyContinue = options.buyContinue;
    return plan;
}

bool SimRunner::RunSession(int k, std::ostream& out) {
    // Declared before the game so that it is destroyed after it: the folder has to outlast the
    // game that uses it.
    ScratchFolder folder;
    HeadlessGame game(folder.path(), options_.videos);
    if (options_.mode == SimOptions::Mode::Days)
        return !folder.path().empty() && RunDays(k, game, out);
    if (folder.path().empty() || !game.Launch(StartTime())) {
        WriteError(out, static_cast<long long>(k) * ROUNDS_PER_SESSION, options_.seed,
                   "the game did not start");
        return false;
    }
    return RunRounds(k, game, out);
}

// A fresh install on day 1; each day the player opens the game in the morning and closes it
// at night, so the record goes through its file between days.
bool SimRunner::RunDays(int player, HeadlessGame& game, std::ostream& out) {
    DayFlow flow(game, options_, player);
    for (int day = 1; day <= options_.days; ++day) {
        // Day 1 falls on the start time itself, day 3 two days later.
        if (!flow.PlayDay(day, StartTime() + std::chrono::days{day - 1}, out)) {
            out << nlohmann::json{{"type", "error"},
                                  {"player", player},
                                  {"day", day},
                                  {"error", flow.error()}}
                       .dump()
                << "\n";
            return false;
        }
    }
    // A broken invariant does not cut the days short; it only makes the session's result false.
    return !flow.broken();
}

bool SimRunner::RunRounds(int k, HeadlessGame& game, std::ostream& out) {
    for (int bread = 1; bread <= RoundRecord::BREADS; ++bread)
        MVUser::BreadLV(bread, options_.breadLevel);
    bool whole = true;
    const long long first = static_cast<long long>(k) * ROUNDS_PER_SESSION;
    for (long long i = first; i < first + RoundsIn(k); ++i) {
        // Topped up before each round, as spending in earlier rounds of the session carries over.
        if (MVUser::Cash() < ROUND_PURSE)
            MVUser::Cash(ROUND_PURSE);
        RoundPlan plan = PlanFor(options_, GameSeed(options_.seed, i));
        // Set here and not in PlanFor, which day runs use as well.
        plan.totalsAtLevels = options_.totalsAt;
        RoundFlow flow(game, plan, options_.videos);
        RoundRecord record;
        record.index = i;
        const bool played = flow.Play(record);
        // Gathered before the record is judged and written, so the game's complaints count against
        // this round and appear in its line. They do not end the session.
        for (const std::string& line : game.TakeBroken())
            record.broken.push_back(line);
        whole &= record.broken.empty();
        if (!played) {
            WriteError(out, i, plan.gameSeed, flow.error());
            return false;
        }
        // Written before the way home, so a player stuck there leaves both the round's line and an
        // error line with the same number.
        out << record.ToJson().dump() << "\n";
        if (!flow.GoHome()) {
            WriteError(out, i, plan.gameSeed, flow.error());
            return false;
        }
    }
    return whole;
}

}  // namespace Sim
