#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>

namespace Sim {

// What one simulated round came to, as the round and its result screen left it, with what
// the bot saw of its own play. One JSON line of the simulator's output.
struct RoundRecord {
    static constexpr int BREADS = 8;

    // Which round of the run, and for progression which player and day it belongs to.
    long long index = 0;
    int player = -1;
    int day = 0;
    unsigned seed = 0;

    int score = 0;
    // The result screen's total at the player's bread levels, and (rounds without progression)
    // at other levels for every bread.
    int total = 0;
    std::map<int, long long> totalsAtLevel;
    int bestCombo = 0;
    int level = 0;
    int coins = 0;
    std::array<int, BREADS> collected{};
    int sweeps = 0;
    int bombs = 0;
    bool shieldEquipped = false;
    bool shieldUsed = false;
    bool continued = false;
    bool endedByMiss = false;
    int presses = 0;
    int wrongPresses = 0;
    // Seconds the clock ran (frozen time included), seconds of play (the clock running or held
    // by a slide, an item or the shield) and of those the seconds in fever.
    double playtime = 0.0;
    double seconds = 0.0;
    double feverSeconds = 0.0;
    // Invariants of the round that broke on some frame (each once, with the frame).
    nlohmann::json broken = nlohmann::json::array();

    int Pieces() const;
    nlohmann::json ToJson() const;
};

}  // namespace Sim
