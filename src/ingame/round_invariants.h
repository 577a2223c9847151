#pragma once

#include <string>
#include <vector>

namespace InGame {

class Engine;

// What has to hold of a round on every frame, in play or not: the combo within its best, the
// clock and its freeze at most one frame past their bounds, one new type per level shared
// out between the sides, and every piece on the rail sortable to exactly one side. The round
// monkey test and the balance simulator check it after every frame.
class RoundInvariants {
public:
    // One line per broken invariant; empty when the round holds.
    static std::vector<std::string> Broken(const Engine& engine, double frameSeconds);
};

}  // namespace InGame
