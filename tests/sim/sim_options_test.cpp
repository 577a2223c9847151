/*
 * Feeds argument lists to the simulator's flag parser and checks both outcomes: a filled set of
 * options, or no value together with an error message. The flags fall into two modes, rounds and
 * days, and some belong to one mode only.
 */
#include "sim/sim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Sim::SimOptions;

TEST(SimOptions, ReadsARunsFlags) {
    std::string error;
    const auto options =
        SimOptions::Parse({"--rounds", "500", "--seed", "9", "--jobs", "4", "--player", "good",
                           "--items", "bomb,3", "--continue", "--totals-at", "2,7"},
                          error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->mode, SimOptions::Mode::Rounds);
    EXPECT_EQ(options->rounds, 500);
    EXPECT_EQ(options->seed, 9u);
    EXPECT_EQ(options->jobs, 4);
    EXPECT_EQ(options->model.name, "good");
    // Items may be given by name or number in one list: "bomb" becomes 1, and 3 stays as it is.
    EXPECT_EQ(options->items, (std::set<int>{1, 3}));
    EXPECT_TRUE(options->buyContinue);
    EXPECT_EQ(options->totalsAt, (std::vector<int>{2, 7}));

    const auto days = SimOptions::Parse({"--days", "30", "--players", "40", "--videos"}, error);
    ASSERT_TRUE(days.has_value()) << error;
    EXPECT_EQ(days->mode, SimOptions::Mode::Days);
    EXPECT_EQ(days->days, 30);
    EXPECT_EQ(days->players, 40);
    // Not among the flags above, so this is the default.
    EXPECT_EQ(days->roundsPerDay, 10);
    EXPECT_TRUE(days->videos);
}

TEST(SimOptions, RefusesWhatItCannotPlay) {
    struct Case {
        std::vector<std::string> args;
        const char* why;
    };
    // Several rows sit right at a limit, such as 0 for rounds, workers or a level. "10x" makes
    // sure the whole text must be a number, since a parser that stops at the first odd character
    // would read 10.
    const Case cases[] = {
        {{}, "no mode"},
        {{"--seed", "3"}, "a seed but no mode"},
        {{"--rounds"}, "a flag without its value"},
        {{"--rounds", "0"}, "no rounds"},
        {{"--rounds", "ten"}, "not a number"},
        {{"--rounds", "10x"}, "a number with something after it"},
        {{"--days", "5", "--jobs", "0"}, "no workers"},
        {{"--rounds", "5", "--player", "expert"}, "an unknown player"},
        {{"--rounds", "5", "--items", "4"}, "an unknown item"},
        {{"--rounds", "5", "--items", ""}, "no items"},
        {{"--rounds", "5", "--bread-level", "11"}, "a level past the top"},
        {{"--rounds", "5", "--totals-at", "0"}, "a level below the first"},
        {{"--rounds", "5", "--fast"}, "an unknown flag"},
        {{"--days", "5", "--items", "3"}, "items for days, whose player buys what it affords"},
        {{"--days", "5", "--continue"}, "a bought continuation for days"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Declared afresh for each case, so a message left by an earlier one can't satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(SimOptions::Parse(c.args, error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
