#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/player_model.h"

namespace Sim {

// The simulator's command line.
struct SimOptions {
    enum class Mode { Rounds, Days, Tables };

    Mode mode = Mode::Rounds;
    long long rounds = 0;
    int days = 0;
    int players = 1;
    int roundsPerDay = 10;
    std::uint32_t seed = 1;
    int jobs = 1;
    // Seconds a worker may go without finishing a session; 0 waits as long as it takes.
    int patience = 0;
    PlayerModel model = PlayerModel::Average();
    std::set<int> items;
    bool buyContinue = false;
    bool videos = false;
    // Rounds without progression: the player's breads all stand at this level.
    int breadLevel = 1;
    std::vector<int> totalsAt = {1, 5, 10};
    std::string assetsDir;
    bool showHelp = false;

    // Nullopt with the reason in `error` for an unknown flag or a bad value.
    static std::optional<SimOptions> Parse(const std::vector<std::string>& args,
                                           std::string& error);
    static const char* Usage();
};

}  // namespace Sim
