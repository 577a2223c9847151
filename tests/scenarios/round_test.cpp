#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/root/game_scene.h"
#include "game_scenario.h"
#include "ingame/round_automation.h"
#include "platform/automation/automation_registry.h"
#include "platform/automation/driver.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"
#include "platform/services/analytics.h"
#include "player/mv_user.h"

namespace {

namespace fs = std::filesystem;

// One round of the whole game, headless, started from the title screen through the driver.
class RoundScenario : public scenario::GameScenario {
protected:
    nlohmann::json Play() {
        const fs::path file = dir / "dump.json";
        EXPECT_TRUE(Run("dump " + file.string() + "\n")) << driver->error();
        std::ifstream in(file);
        return nlohmann::json::parse(in)["play"];
    }
};

TEST_F(RoundScenario, SortsByTheSidesWithArrowKeysThenTimesUpAndEndsOnce) {
    const int endsBefore = InGame::RoundAutomation::RoundEnds();
    ASSERT_TRUE(Run("wait 1\ncall InGame.Engine.PlayGame\n")) << driver->error();
    nlohmann::json play = Play();
    EXPECT_EQ(play["isCounting"], true);
    for (int i = 0; i < 100 && !(play["IsPlaying"] == true && play["introRunning"] == false); ++i) {
        ASSERT_TRUE(Run("wait 0.1\n")) << driver->error();
        play = Play();
    }
    ASSERT_EQ(play["IsPlaying"], true) << "the ready count and the intro are over";

    int lastScore = 0;
    for (int sort = 0; sort < 20; ++sort) {
        SCOPED_TRACE("sort " + std::to_string(sort));
        play = Play();
        ASSERT_EQ(play["IsPlaying"], true);
        const int front = play["front"]["type"];
        const auto& right = play["right"];
        const bool isRight = std::find(right.begin(), right.end(), front) != right.end();
        ASSERT_TRUE(Run(isRight ? "key right\nwait 0.3\n" : "key left\nwait 0.3\n"))
            << driver->error();
        const int score = Play()["score"];
        EXPECT_GE(score, lastScore);
        lastScore = score;
    }
    play = Play();
    EXPECT_GT(play["score"].get<int>(), 0);
    EXPECT_GT(play["combo"].get<int>(), 10) << "quick correct sorts keep the combo";
    EXPECT_EQ(play["IsPlaying"], true) << "no sort missed";

    ASSERT_TRUE(
        Run("wait 70\n"
            "expect play.offerOpen == true\n"
            "expect popups contains PopupStageFail\n"
            "tap PopupStageFail/Card/Close\n"
            "wait 1\n"
            "expect play.IsPlaying == false\n"
            "call InGame.UIController.OnFailCallback false\n"
            "wait 1\n"))
        << driver->error();
    EXPECT_EQ(InGame::RoundAutomation::RoundEnds() - endsBefore, 1);
}

TEST_F(RoundScenario, BuysOneContinuationWithCoinsAndThenEnds) {
    const int endsBefore = InGame::RoundAutomation::RoundEnds();
    ASSERT_TRUE(Run("wait 1\ncall InGame.Engine.PlayGame\nwait 4\n")) << driver->error();
    MVUser::Cash(250);
    ASSERT_TRUE(
        Run("wait 70\n"
            "expect popups contains PopupStageFail\n"
            "tap PopupStageFail/Card/Coin\n"
            "wait 0.5\n"
            "expect popups contains PopupAlert\n"
            "expect play.IsPlaying == false\n"
            "tap PopupAlert/Card/Ok\n"
            "wait 0.5\n"
            "expect play.IsPlaying == true\n"
            "expect play.timeLeft < 15\n"
            "expect play.timeLeft > 14\n"))
        << driver->error();
    EXPECT_EQ(MVUser::Cash(), 150);
    ASSERT_TRUE(Run("wait 20\nexpect play.offerOpen == false\nexpect play.IsPlaying == false\n"))
        << driver->error();
    EXPECT_EQ(InGame::RoundAutomation::RoundEnds() - endsBefore, 1) << "no second offer";
}

// The menu button and the back key both hold the round; the popup's buttons and the back key
// end the pause.
TEST_F(RoundScenario, PausesFromTheMenuButtonAndTheBackKey) {
    ASSERT_TRUE(
        Run("wait 1\ncall InGame.Engine.PlayGame\nwait 4\n"
            "tap Top/Menu\nwait 0.5\n"
            "expect play.IsPause == true\nexpect popups contains PopupAlert\n"
            "tap PopupAlert/Card/Ok\nwait 0.5\nexpect play.IsPause == false\n"
            "key escape\nwait 0.5\nexpect play.IsPause == true\n"
            "key escape\nwait 0.5\nexpect play.IsPause == false\n"))
        << driver->error();
}

}  // namespace
