#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "sim/player_model.h"

namespace Sim {

// How the bot plays one round: the player, the seeds of the game's and the bot's draws, the
// items it equips in the item shop and whether it buys the continuation.
struct RoundPlan {
    PlayerModel model;
    std::uint32_t gameSeed = 0;
    std::uint64_t botSeed = 0;
    std::set<int> items;
    bool buyContinue = false;
    // Bread levels at which the record also gives the round's total, besides the player's.
    std::vector<int> totalsAtLevels;
};

}  // namespace Sim
