#include "sim/player_model.h"

#include <cmath>

namespace Sim {
namespace {

constexpr int FIRST_TYPES = 2;
// The sweep's run is steadier than ordinary play.
constexpr double RUN_SIGMA = 0.25;

double LogNormal(std::mt19937_64& rng, double median, double sigma) {
    return std::lognormal_distribution<double>(std::log(median), sigma)(rng);
}

}  // namespace

// A casual player: about 2.3 presses a second over a round, one wrong press in a few
// hundred once all eight types are in play.
PlayerModel PlayerModel::Average() {
    return {"average", 0.26, 0.03, 0.45, 0.0012, 0.0011, 0.8, 0.15};
}

// A practised player: about 3.1 presses a second and half the mistakes.
PlayerModel PlayerModel::Good() {
    return {"good", 0.17, 0.02, 0.40, 0.0005, 0.0005, 0.5, 0.12};
}

PlayerModel PlayerModel::Perfect() {
    return {"perfect", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
}

std::optional<PlayerModel> PlayerModel::ByName(std::string_view name) {
    for (PlayerModel model : {Average(), Good(), Perfect()}) {
        if (model.name == name)
            return model;
    }
    return std::nullopt;
}

double PlayerModel::Think(std::mt19937_64& rng, int types, bool sweepRun) const {
    if (sweepRun)
        return runThink > 0.0 ? LogNormal(rng, runThink, RUN_SIGMA) : 0.0;
    const double median = thinkBase + thinkPerType * (types - FIRST_TYPES);
    return median > 0.0 ? LogNormal(rng, median, sigma) : 0.0;
}

bool PlayerModel::Misses(std::mt19937_64& rng, int types, bool sweepRun) const {
    if (sweepRun)
        return false;
    const double chance = missBase + missPerType * (types - FIRST_TYPES);
    return chance > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(rng) < chance;
}

}  // namespace Sim
