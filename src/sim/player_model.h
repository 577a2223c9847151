#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace Sim {

// How a simulated player sorts: a think time from the moment the front piece can be sorted
// to the press, log-normal with a median that grows with the bread types in play, a pause
// when a new type joins, and a chance of pressing the wrong side that grows with the types.
// The pieces a same-food sweep leaves are sorted at a quick pace without mistakes.
struct PlayerModel {
    std::string name;
    // Seconds: the median think time with two types, and what each further type adds.
    double thinkBase = 0.0;
    double thinkPerType = 0.0;
    // The spread of the log-normal think time.
    double sigma = 0.0;
    // The wrong-press chance with two types, and what each further type adds.
    double missBase = 0.0;
    double missPerType = 0.0;
    // Seconds added to the first press after a new type joins.
    double hesitate = 0.0;
    // The median think time for the pieces after a sweep.
    double runThink = 0.0;

    static PlayerModel Average();
    static PlayerModel Good();
    // Presses on the first frame a piece can be sorted, never wrong.
    static PlayerModel Perfect();
    static std::optional<PlayerModel> ByName(std::string_view name);

    // Seconds from the moment the piece can be sorted to the press.
    double Think(std::mt19937_64& rng, int types, bool sweepRun) const;
    // Whether this press goes to the wrong side.
    bool Misses(std::mt19937_64& rng, int types, bool sweepRun) const;
};

}  // namespace Sim
