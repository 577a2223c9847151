/*
 * Checks the simulated players statistically: draws many think times and slips from a model and
 * compares their median and share with expected figures. Fixed seeds repeat the same draws from
 * run to run, so a failure points to a changed model and not to chance.
 */
#include "sim/player_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Sim::PlayerModel;

constexpr int SAMPLES = 20000;

double MedianThink(const PlayerModel& model, int types, bool run) {
    std::mt19937_64 rng(11);
    std::vector<double> draws;
    for (int i = 0; i < SAMPLES; ++i)
        draws.push_back(model.Think(rng, types, run));
    // Puts the middle value in its place without sorting the rest, which is all a median needs.
    std::nth_element(draws.begin(), draws.begin() + SAMPLES / 2, draws.end());
    return draws[SAMPLES / 2];
}

double MissShare(const PlayerModel& model, int types, bool run) {
    std::mt19937_64 rng(12);
    int misses = 0;
    // Slips are rare, so this takes ten times the samples: at a share of 0.0005, 200,000 draws
    // give about 100 misses, where 20,000 would give only 10, too few for the 25% tolerance.
    for (int i = 0; i < SAMPLES * 10; ++i)
        misses += model.Misses(rng, types, run) ? 1 : 0;
    return static_cast<double>(misses) / (SAMPLES * 10);
}

TEST(PlayerModel, ThinkTimesAndSlipsGrowWithTheTypesInPlay) {
    struct Case {
        PlayerModel model;
        int types;
        double median;
        double misses;
    };
    const Case cases[] = {
        {PlayerModel::Average(), 2, 0.26, 0.0012},
        {PlayerModel::Average(), 8, 0.44, 0.0078},
        {PlayerModel::Good(), 2, 0.17, 0.0005},
        {PlayerModel::Good(), 8, 0.29, 0.0035},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.name + " with " + std::to_string(c.types) + " types");
        EXPECT_NEAR(MedianThink(c.model, c.types, false), c.median, c.median * 0.03);
        EXPECT_NEAR(MissShare(c.model, c.types, false), c.misses, c.misses * 0.25);
    }
}

TEST(PlayerModel, TheSweepsRunIsQuickAndNeverWrong) {
    const PlayerModel model = PlayerModel::Average();
    // With `run` set the median is `runThink` even at 8 types, where an ordinary press takes about
    // 0.44.
    EXPECT_NEAR(MedianThink(model, 8, true), model.runThink, model.runThink * 0.03);
    EXPECT_EQ(MissShare(model, 8, true), 0.0);
}

TEST(PlayerModel, ThePerfectPlayerPressesAtOnceAndNeverSlips) {
    const PlayerModel perfect = PlayerModel::Perfect();
    std::mt19937_64 rng(13);
    for (int types : {2, 5, 8}) {
        EXPECT_EQ(perfect.Think(rng, types, false), 0.0);
        EXPECT_FALSE(perfect.Misses(rng, types, false));
    }
}

TEST(PlayerModel, ModelsAreFoundByName) {
    EXPECT_EQ(PlayerModel::ByName("good")->thinkBase, PlayerModel::Good().thinkBase);
    EXPECT_EQ(PlayerModel::ByName("perfect")->missBase, 0.0);
    // Names match by exact case, and an unknown one gives an empty optional, not a default model.
    EXPECT_FALSE(PlayerModel::ByName("Average").has_value());
    EXPECT_FALSE(PlayerModel::ByName("").has_value());
}

}  // namespace
