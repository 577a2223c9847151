#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "sim/sim_main.h"
#include "sim/sim_options.h"

namespace {

using Lines = std::vector<nlohmann::json>;

Lines Simulate(const std::vector<std::string>& args) {
    std::string error;
    const auto options = Sim::SimOptions::Parse(args, error);
    EXPECT_TRUE(options.has_value()) << error;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(Sim::SimMain::Run(options.value_or(Sim::SimOptions{}), out, err), 0) << err.str();
    Lines lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The mean of one field over the lines of one type.
double Mean(const Lines& lines, const char* type, const char* field) {
    double sum = 0.0;
    int n = 0;
    for (const nlohmann::json& line : lines) {
        if (line["type"] != type)
            continue;
        sum += line[field].get<double>();
        ++n;
    }
    return n > 0 ? sum / n : 0.0;
}

// The figures the balance notes quote, from a short seeded run of the real game: a change of
// the tables or of the round's rules that moves one out of its band needs the notes
// regenerated (and a look at whether the economy still holds).
TEST(BalanceFigures, AShortRunStaysWithinTheBandsTheBalanceNotesState) {
#if defined(__SANITIZE_ADDRESS__)
    // Ten times slower here for nothing new: the other simulator tests run the same code.
    GTEST_SKIP() << "the figures are checked in the optimised build";
#endif
    platform::Log::SetEchoToStderr(false);
    platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    const Lines rounds = Simulate({"--rounds", "24", "--seed", "11"});
    const Lines days =
        Simulate({"--days", "1", "--players", "4", "--rounds-per-day", "6", "--seed", "77"});
    platform::Log::SetEchoToStderr(true);

    // Each figure as the notes give it, from the full run; the short run must come within
    // the band of it.
    constexpr double BAND = 0.2;
    struct Figure {
        const char* name;
        double value;
        double stated;
    };
    const Figure figures[] = {
        {"an average level-1 round's coins", Mean(rounds, "round", "coins"), 67},
        {"an average level-1 round's total", Mean(rounds, "round", "total"), 2820},
        {"the pieces an average round sorts", Mean(rounds, "round", "pieces"), 136},
        {"the round of a new player's first upgrade", Mean(days, "day", "first_upgrade_round"), 3},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.name);
        EXPECT_GE(f.value, f.stated * (1 - BAND));
        EXPECT_LE(f.value, f.stated * (1 + BAND));
    }
}

}  // namespace
