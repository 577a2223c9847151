/*
 * Plays rounds of the game headless: each test sends script text to the driver, which advances
 * frames and presses keys or buttons, then compares the game's state with what the rules should
 * give. That state comes from a JSON dump written into the scenario's directory and read back, so
 * every look at it is a snapshot that must be taken again after further steps. A round opens with
 * a count and an intro during which sorts are not taken, so tests wait for play before sorting.
 * The last fixture rebuilds the application with a landscape window and reuses the same helpers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/root/game_scene.h"
#include "game_scenario.h"
#include "ingame/round_automation.h"
#include "platform/automation/automation_registry.h"
#include "platform/automation/driver.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"
#include "platform/services/analytics.h"
#include "player/mv_user.h"

namespace {

namespace fs = std::filesystem;

// One round of the whole game, headless, started from the title screen through the driver.
class RoundScenario : public scenario::GameScenario {
protected:
    // Writes the whole state to one file, overwritten by each call, and parses it. The dump is
    // checked with EXPECT because the ASSERT macros only work in functions returning void; after a
    // failed dump the parse still runs on whatever the file holds, and throws if that is not JSON.
    nlohmann::json Dump() {
        const fs::path file = dir / "dump.json";
        EXPECT_TRUE(Run("dump " + file.string() + "\n")) << driver->error();
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }
    nlohmann::json Play() { return Dump()["play"]; }
    // A type listed in `right` belongs right, and any other counts as left. The round must have a
    // front piece, since a null `front` has no `type` to look up.
    static bool FrontIsRight(const nlohmann::json& play) {
        const auto& right = play["right"];
        return std::find(right.begin(), right.end(), play["front"]["type"]) != right.end();
    }
    // Waits until the sorting buttons are in and the round takes a tap.
    void WaitForPlay() {
        // Steps one frame at a time, 400 at most, so the caller resumes on the first frame that
        // takes a tap. IsPlaying alone is not enough: it is already true during a continuation's
        // count, while the buttons are still away. A fatal failure here leaves only this helper,
        // not the test that called it.
        for (int i = 0; i < 400; ++i) {
            const nlohmann::json play = Play();
            if (play["IsPlaying"] == true && play["introRunning"] == false &&
                play["IsPause"] == false && play["sortButtons"] == "on")
                return;
            ASSERT_TRUE(Run("frames 1\n")) << driver->error();
        }
        FAIL() << "the round never took taps";
    }
};

TEST_F(RoundScenario, SortsByTheSidesWithArrowKeysThenTimesUpAndEndsOnce) {
    // Compared as a difference at the end, so rounds that ended before this test do not matter.
    const int endsBefore = InGame::RoundAutomation::RoundEnds();
    ASSERT_TRUE(Run("wait 1\ncall InGame.Engine.PlayGame\n")) << driver->error();
    nlohmann::json play = Play();
    EXPECT_EQ(play["isCounting"], true);
    // Waits at most 100 steps of 0.1, about ten seconds, for the count and the intro to pass.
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
        // A single sort only has to keep the score from falling; that it rose at all is checked
        // after the loop.
        EXPECT_GE(score, lastScore);
        lastScore = score;
    }
    play = Play();
    EXPECT_GT(play["score"].get<int>(), 0);
    EXPECT_GT(play["combo"].get<int>(), 10) << "quick correct sorts keep the combo";
    EXPECT_EQ(play["IsPlaying"], true) << "no sort missed";

    // The wait outlasts the round's clock, which opens the continue offer. Closing the popup
    // refuses it, and the direct OnFailCallback then refuses a second time, yet the end may be
    // counted only once.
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
    // Coin asks for confirmation first, and the round stays stopped until Ok. Half a second later
    // the clock must read between 14 and 15.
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
    // One continuation costs 100 coins: 250 - 100 = 150.
    EXPECT_EQ(MVUser::Cash(), 150);
    // Twenty seconds outlast the fewer than 15 left, so the clock runs out again, this time with
    // no offer.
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
            "expect play.IsPause == true\nexpect popups contains PopupPause\n"
            "tap PopupPause/Card/Resume\nwait 0.5\nexpect play.IsPause == false\n"
            "key escape\nwait 0.5\nexpect play.IsPause == true\n"
            "key escape\nwait 0.5\nexpect play.IsPause == false\n"))
        << driver->error();
}

// Sorting as a player does, by the buttons and the keys in turn, through a same-food sweep and
// a bomb: both switch the buttons off for their course and must give them back.
TEST_F(RoundScenario, PlaysByButtonsAndKeysThroughASweepAndABomb) {
    // The seed is set before the round starts so that its pieces repeat from run to run. Items 1
    // and 2 are the bomb and the sweep.
    ASSERT_TRUE(Run("seed 11\nwait 1\ncall MVUser.Equip 1 2\ncall InGame.Engine.PlayGame\n"))
        << driver->error();
    WaitForPlay();
    int sorts = 0;
    int sortsAfterItems = 0;
    int polls = 0;
    int scoreWhileOff = -1;
    nlohmann::json play = Play();
    // Runs until six sorts have been made with both item counts above zero, which shows that play
    // goes on normally after the sweep and the bomb.
    while (sortsAfterItems < 6) {
        SCOPED_TRACE("sort " + std::to_string(sorts));
        ASSERT_EQ(play["IsPlaying"], true) << "a sort went to the wrong side or did nothing";
        ASSERT_LT(sorts, 300) << "no sweep and bomb in this round; another seed is needed";
        if (play["IsPause"] == true || play["sortButtons"] != "on") {
            // Each poll runs two frames and the 45th fails, so the buttons may stay off or the
            // round paused for at most 88 frames between two sorts.
            ASSERT_LT(++polls, 45) << "the buttons stayed " << play["sortButtons"];
            ASSERT_NE(play["sortButtons"], "away");
            if (play["sortButtons"] == "off") {
                // A key presses only what a finger could: nothing, while they are off.
                if (scoreWhileOff < 0) {
                    // Notes the score once per spell of switched-off buttons, with -1 meaning not
                    // yet noted, and presses a key once. On this pass the comparison below meets
                    // its own value; the following polls, on fresh dumps, show whether the key
                    // scored.
                    scoreWhileOff = play["score"];
                    ASSERT_TRUE(Run("key left\n")) << driver->error();
                }
                EXPECT_EQ(play["score"], scoreWhileOff);
            }
            ASSERT_TRUE(Run("frames 2\n")) << driver->error();
            play = Play();
            continue;
        }
        polls = 0;
        scoreWhileOff = -1;
        const int score = play["score"];
        const bool right = FrontIsRight(play);
        // Even sorts tap and odd ones use the keys: sort 0 is a tap, sort 1 a key.
        const bool byKey = sorts % 2 == 1;
        const std::string command = byKey
                                        ? (right ? "key right\nframes 1\n" : "key left\nframes 1\n")
                                        : (right ? "tap RightBtn\n" : "tap LeftBtn\n");
        // A slide takes a tenth of a second.
        ASSERT_TRUE(Run(command + "frames 5\n")) << driver->error();
        ++sorts;
        play = Play();
        EXPECT_GT(play["score"].get<int>(), score) << (byKey ? "by key" : "by tap");
        if (play["itemCount_2"].get<int>() > 0 && play["itemCount_3"].get<int>() > 0)
            ++sortsAfterItems;
    }
    EXPECT_EQ(Play()["sortButtons"], "on");
}

TEST_F(RoundScenario, EquipChoosesTheItemsOfTheNextRound) {
    // Rows run in order and build on each other. An accepted call replaces the whole choice: "2"
    // after "1 3" leaves only the sweep. A refused call changes nothing, so the last three rows
    // still show the three items set by "3 2 1"; "1 x" is refused as a whole although its 1 is
    // valid.
    const struct {
        const char* args;
        bool ok;
        bool bomb, sweep, shield;
    } cases[] = {
        {"1 3", true, true, false, true},  {"2", true, false, true, false},
        {"3 2 1", true, true, true, true}, {"", false, true, true, true},
        {"4", false, true, true, true},    {"1 x", false, true, true, true},
    };
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Equip ") + c.args);
        EXPECT_EQ(Run(std::string("call MVUser.Equip ") + c.args + "\n"), c.ok) << driver->error();
        const nlohmann::json user = Dump()["user"];
        EXPECT_EQ(user["Item1_Equip"], c.bomb);
        EXPECT_EQ(user["Item2_Equip"], c.sweep);
        EXPECT_EQ(user["Item3_Equip"], c.shield);
    }
    // The shield is the round's to spend: one miss is absorbed, the next ends the clock.
    ASSERT_TRUE(Run("call MVUser.Equip 3\ncall InGame.Engine.PlayGame\n")) << driver->error();
    WaitForPlay();
    for (bool absorbed : {true, false}) {
        SCOPED_TRACE(absorbed ? "first miss" : "second miss");
        WaitForPlay();
        const nlohmann::json play = Play();
        // Taps the wrong side on purpose. The round must go on after the first miss and stop after
        // the second, so IsPlaying equals `absorbed`.
        ASSERT_TRUE(
            Run(FrontIsRight(play) ? "tap LeftBtn\nwait 0.6\n" : "tap RightBtn\nwait 0.6\n"))
            << driver->error();
        EXPECT_EQ(Play()["IsPlaying"], absorbed);
    }
    EXPECT_EQ(Dump()["user"]["Item3_Equip"], false);
}

// The same game on a landscape window, where the away places of the buttons are on screen.
class WideRoundScenario : public RoundScenario {
protected:
    // The base class has already started an application, which is taken down before another is
    // made. The driver is built on the application, so it goes first and is rebuilt last. Both are
    // reset explicitly because assigning a new pointer would construct the second application
    // while the first still lived.
    void SetUp() override {
        RoundScenario::SetUp();
        driver.reset();
        app.reset();
        platform::ResetRegistry::ResetAll();
        platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
        platform::Options options;
        options.headless = true;
        options.dataDir = (dir / "data").string();
        options.cacheDir = (dir / "cache").string();
        options.width = 1280;
        options.height = 720;
        app = std::make_unique<platform::Application>(options);
        ASSERT_TRUE(app->Init());
        app->SetStartup(App::GameScene::Build);
        driver = std::make_unique<platform::Driver>(*app, out);
    }
};

TEST_F(WideRoundScenario, AwayButtonsTakeNoTapsOrKeysDuringAContinuationsCount) {
    ASSERT_TRUE(Run("wait 1\ncall InGame.Engine.PlayGame\nwait 0.5\n")) << driver->error();
    EXPECT_FALSE(Run("tap LeftBtn\n")) << "the first ready count";
    WaitForPlay();
    nlohmann::json play = Play();
    // A deliberate miss with no shield equipped brings the continue offer without waiting out the
    // clock.
    ASSERT_TRUE(Run(FrontIsRight(play) ? "tap LeftBtn\n" : "tap RightBtn\n")) << driver->error();
    MVUser::Cash(250);
    ASSERT_TRUE(
        Run("wait 2\n"
            "expect popups contains PopupStageFail\n"
            "tap PopupStageFail/Card/Coin\n"
            "wait 0.5\n"
            "tap PopupAlert/Card/Ok\n"
            "frames 1\n"
            "expect play.IsPlaying == true\n"
            "expect play.isCounting == true\n"))
        << driver->error();
    const int score = Play()["score"];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("attempt " + std::to_string(i));
        play = Play();
        EXPECT_FALSE(Run(FrontIsRight(play) ? "tap RightBtn\n" : "tap LeftBtn\n"));
        // The tap is refused as a command, but a key press is accepted and simply does nothing, so
        // only the unchanged score proves it had no effect.
        ASSERT_TRUE(Run(FrontIsRight(play) ? "key right\nframes 1\n" : "key left\nframes 1\n"))
            << driver->error();
        EXPECT_EQ(Play()["score"], score);
    }
    // The count must still be running here, or the attempts above would not all have fallen within
    // it.
    play = Play();
    ASSERT_EQ(play["isCounting"], true);
    EXPECT_EQ(play["sortButtons"], "away");
    WaitForPlay();
    play = Play();
    ASSERT_TRUE(Run(FrontIsRight(play) ? "tap RightBtn\n" : "tap LeftBtn\n")) << driver->error();
    EXPECT_GT(Play()["score"].get<int>(), score) << "the buttons are back";
}

}  // namespace
