#pragma once

#include <cstdint>
#include <ostream>

#include "sim/sim_options.h"

namespace Sim {

class HeadlessGame;
struct RoundPlan;

// Cuts a run into sessions, each played on a game of its own from a fresh install, so a
// session's lines depend only on the options and its number, whichever process plays it:
// for rounds, blocks of rounds; for days, one player each.
class SimRunner {
public:
    static constexpr int ROUNDS_PER_SESSION = 100;

    explicit SimRunner(SimOptions options) : options_(std::move(options)) {}

    int SessionCount() const;
    // Plays session `k`, writing its JSON lines to `out`; false when the bot got stuck (an
    // error line says where) or an invariant of the round broke.
    bool RunSession(int k, std::ostream& out);
    // The rounds a session plans to play.
    long long RoundsIn(int k) const;

    // Seeds of round `i` of a run on seed `seed`: the game's is seed + i, so a round can be
    // played again alone; the bot's is drawn from it.
    static std::uint32_t GameSeed(std::uint32_t seed, long long i);
    static std::uint64_t BotSeed(std::uint32_t gameSeed);
    // The round the options ask for, played on the game seed: the player model, the items
    // and the continuation, in round and in day runs alike.
    static RoundPlan PlanFor(const SimOptions& options, std::uint32_t gameSeed);

private:
    bool RunRounds(int k, HeadlessGame& game, std::ostream& out);
    bool RunDays(int player, HeadlessGame& game, std::ostream& out);

    SimOptions options_;
};

}  // namespace Sim
