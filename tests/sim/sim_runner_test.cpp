#include "sim/sim_runner.h"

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

using Sim::SimOptions;

class SimRunnerTest : public ::testing::Test {
protected:
    SimRunnerTest() {
        platform::Log::SetEchoToStderr(false);
        platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    }
    ~SimRunnerTest() override { platform::Log::SetEchoToStderr(true); }

    static SimOptions Options(const std::vector<std::string>& args) {
        std::string error;
        auto options = SimOptions::Parse(args, error);
        EXPECT_TRUE(options.has_value()) << error;
        return options.value_or(SimOptions{});
    }
    static std::vector<nlohmann::json> Lines(const std::string& text) {
        std::vector<nlohmann::json> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    static std::vector<nlohmann::json> Play(const SimOptions& options, int session = 0) {
        Sim::SimRunner runner(options);
        std::ostringstream out;
        EXPECT_TRUE(runner.RunSession(session, out)) << out.str();
        return Lines(out.str());
    }
};

// Every press lands on the button it aims at, and costs the round's clock one frame: the
// button fires a frame after the touch.
TEST_F(SimRunnerTest, APerfectPlayersPressesAllLandAndTheResultScreenTotalsThem) {
    const auto lines = Play(Options({"--rounds", "1", "--player", "perfect", "--seed", "5"}));
    ASSERT_EQ(lines.size(), 1u);
    const nlohmann::json& round = lines[0];
    EXPECT_EQ(round["type"], "round");
    EXPECT_EQ(round["presses"], round["pieces"]);
    EXPECT_EQ(round["wrong_presses"], 0);
    EXPECT_FALSE(round["ended_by_miss"].get<bool>());
    EXPECT_GE(round["pieces"].get<int>(), 1500);
    EXPECT_GE(round["level"].get<int>(), 30);
    EXPECT_EQ(round["best_combo"].get<int>() + 1, round["pieces"].get<int>())
        << "one chain from the first press to the last";
    const int total = round["total"];
    EXPECT_EQ(total, round["score"].get<int>() + 2 * round["best_combo"].get<int>());
    EXPECT_EQ(round["totals"]["1"], total) << "the player's breads are at level 1";
    EXPECT_GT(round["totals"]["10"].get<int>(), 2 * total);
    EXPECT_FALSE(round.contains("broken"));
}

TEST_F(SimRunnerTest, EquippedItemsAndTheContinuationShowInTheRound) {
    const auto lines = Play(Options({"--rounds", "2", "--items", "1,2,3", "--continue"}));
    ASSERT_EQ(lines.size(), 2u);
    int bombs = 0;
    int sweeps = 0;
    for (const nlohmann::json& round : lines) {
        EXPECT_TRUE(round["shield_equipped"].get<bool>());
        EXPECT_TRUE(round["continued"].get<bool>());
        // The continuation runs 15 s of clock after the first 60.
        EXPECT_GT(round["playtime"].get<double>(), 74.0);
        bombs += round["items"]["bomb"].get<int>();
        sweeps += round["items"]["same_food"].get<int>();
    }
    EXPECT_GT(bombs, 0);
    EXPECT_GT(sweeps, 0);
}

// Each day's coins are the last day's plus what came in less what went out, so the bot's
// books agree with the player record.
TEST_F(SimRunnerTest, APlayersDaysKeepTheirBooksAndDoNotDependOnTheWorkers) {
    const SimOptions options =
        Options({"--days", "2", "--players", "2", "--rounds-per-day", "2", "--seed", "3"});
    std::ostringstream here;
    std::ostringstream errors;
    ASSERT_EQ(Sim::SimMain::Run(options, here, errors), 0) << here.str();
    SimOptions split = options;
    split.jobs = 2;
    split.patience = 60;
    std::ostringstream workers;
    ASSERT_EQ(Sim::SimMain::Run(split, workers, errors), 0);
    EXPECT_EQ(workers.str(), here.str());

    std::map<int, int> coins;
    int days = 0;
    for (const nlohmann::json& line : Lines(here.str())) {
        if (line["type"] != "day")
            continue;
        ++days;
        int balance = coins[line["player"].get<int>()];
        for (const auto& [source, amount] : line["coins_in"].items())
            balance += amount.get<int>();
        for (const auto& [use, amount] : line["coins_out"].items())
            balance -= amount.get<int>();
        EXPECT_EQ(line["coins"], balance) << line.dump();
        coins[line["player"].get<int>()] = line["coins"];
    }
    EXPECT_EQ(days, 4);
}

// A watched video triples the day's bonus (the bonus, then twice it more); the morning's draws
// come from the day's seed, so the same day without videos shows the plain bonus.
TEST_F(SimRunnerTest, ADayWithVideosTakesTheDailyBonusExtra) {
    const std::vector<std::string> args = {"--days", "2", "--rounds-per-day", "1", "--seed", "9"};
    std::vector<std::string> withVideos = args;
    withVideos.push_back("--videos");
    const auto plain = Play(Options(args));
    const auto watched = Play(Options(withVideos));
    ASSERT_EQ(plain.size(), watched.size());
    int bonusDays = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i]["type"] != "day")
            continue;
        SCOPED_TRACE("day " + plain[i]["day"].dump());
        const int bonus = plain[i]["coins_in"]["daily_bonus"];
        EXPECT_EQ(watched[i]["coins_in"]["daily_bonus"], 3 * bonus);
        bonusDays += bonus > 0 ? 1 : 0;
    }
    EXPECT_GT(bonusDays, 0);
}

// A disk that takes `lines` lines and is full after them.
class DiskOfLines : public std::streambuf {
public:
    explicit DiskOfLines(int lines) : left_(lines) {}

protected:
    int_type overflow(int_type c) override {
        if (left_ == 0 || traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::eof();
        left_ -= traits_type::to_char_type(c) == '\n' ? 1 : 0;
        return c;
    }

private:
    int left_;
};

// The summary's count is of the rounds that were played out, not of those the run planned.
TEST_F(SimRunnerTest, TheSummaryCountsOnlyTheRoundsPlayed) {
    struct Case {
        const char* name;
        int diskLines;
        const char* summary;
    };
    const Case cases[] = {
        {"every line written", 100, "3 rounds in"},
        {"the disk full after the first round", 1, "1 rounds in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiskOfLines disk(c.diskLines);
        std::ostream out(&disk);
        std::ostringstream errors;
        Sim::SimMain::Run(Options({"--rounds", "3"}), out, errors);
        EXPECT_NE(errors.str().find("morvale-sim: " + std::string(c.summary)), std::string::npos)
            << errors.str();
    }
}

// A full disk loses the lines; the run must say so rather than end as if it were complete.
TEST_F(SimRunnerTest, ARunWhoseLinesCannotBeWrittenFails) {
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(std::string(jobs) + " workers");
        std::ostringstream out;
        out.setstate(std::ios::badbit);
        std::ostringstream errors;
        EXPECT_EQ(Sim::SimMain::Run(Options({"--rounds", "2", "--jobs", jobs, "--patience", "60"}),
                                    out, errors),
                  1);
        EXPECT_NE(errors.str().find("could not be written"), std::string::npos) << errors.str();
    }
}

}  // namespace
