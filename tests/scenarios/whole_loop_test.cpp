#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "round_scenario.h"

namespace {

// MORVALE_SCREENSHOTS=DIR saves a picture of each screen on the way into DIR, in the language
// MORVALE_SCREENSHOT_LANGUAGE names (Korean without it), for a person to look at.
class WholeLoopScenario : public scenario::RoundScenario {
protected:
    void Configure(platform::Options& options) override {
        if (const char* language = std::getenv("MORVALE_SCREENSHOT_LANGUAGE"))
            options.language = language;
    }
    static const char* Shots() { return std::getenv("MORVALE_SCREENSHOTS"); }
    void Shot(const std::string& name) {
        if (Shots() == nullptr)
            return;
        const char* language = std::getenv("MORVALE_SCREENSHOT_LANGUAGE");
        ASSERT_TRUE(Run(std::string("screenshot ") + Shots() + "/" + name + "-" +
                        (language != nullptr ? language : "Ko") + ".png\n"))
            << driver->error();
    }
    // Runs a script in which a line "shot NAME" takes a picture when pictures are asked for.
    bool Play(const std::string& script) {
        std::istringstream in(script);
        std::string line, chunk;
        while (std::getline(in, line)) {
            if (line.rfind("shot ", 0) != 0) {
                chunk += line + "\n";
                continue;
            }
            if (!Run(std::exchange(chunk, {})))
                return false;
            Shot(line.substr(5));
        }
        return Run(chunk);
    }
    // Plays the round on screen until its clock runs out.
    void PlayToTimeUp() {
        ASSERT_GT(Sort(100000), 0);
        ASSERT_TRUE(Run("wait 4\n")) << driver->error();
    }
    // The score sheet runs to its end; the gift box it offers is opened and one box taken.
    void OpenTheGiftBox(int giftCount) {
        ASSERT_TRUE(
            Play("expect popups == [\"PopupStageClear\"]\n"
                 "wait 1\nshot stage-clear-sheet-" +
                 std::to_string(giftCount) +
                 "\n"
                 "wait 5\nshot stage-clear-" +
                 std::to_string(giftCount) +
                 "\n"
                 "tap GiftOn\nwait 0.5\n"
                 "expect popups == [\"PopupStageClear\", \"PopupGift\"]\n"
                 "shot gift-box-" +
                 std::to_string(giftCount) +
                 "\n"
                 "tap PopupGift/Card/Reward1\nwait 0.3\n"
                 "shot gift-box-opened-" +
                 std::to_string(giftCount) +
                 "\n"
                 "tap PopupGift/Card/Close\nwait 0.5\n"
                 "expect popups == [\"PopupStageClear\"]\n"
                 "expect user.gift_count == " +
                 std::to_string(giftCount + 1) + "\nwait 1\n"))
            << driver->error();
    }
};

// A new player's first session, start to finish, on screen: two rounds (the second continued
// for coins the first earned), both results with their gift boxes, a bread upgraded from the
// result screen, home, and the program started again on the same folder.
TEST_F(WholeLoopScenario, ASessionOfPlayIsKeptAcrossARestart) {
    ASSERT_TRUE(
        Play("ad nofill\nclock 2026-12-24 10:00:00\nseed 7\nwait 2\n"
             "expect user.cash == 0\n"
             "tap PlayBtn\nwait 0.5\ntap PopupItemShop/Card/Ok\nwait 0.5\n"))
        << driver->error();
    PlayToTimeUp();
    const nlohmann::json first = Section("play");
    ASSERT_GE(first["getCash"].get<int>(), 100) << "enough coins for the next round's continue";
    ASSERT_TRUE(
        Play("expect popups == [\"PopupStageFail\"]\n"
             "shot stage-fail\n"
             "tap PopupStageFail/Card/Close\nwait 2\n"))
        << driver->error();
    OpenTheGiftBox(1);
    const int cash = Section("user")["cash"];
    EXPECT_EQ(cash, first["getCash"].get<int>()) << "the round's coins, the box gave pieces";

    ASSERT_TRUE(
        Play("tap PopupStageClear/Card/Bottom/Retry\nwait 0.5\n"
             "tap PopupItemShop/Card/Ok\nwait 0.5\n"))
        << driver->error();
    PlayToTimeUp();
    ASSERT_TRUE(
        Play("expect popups == [\"PopupStageFail\"]\n"
             "tap PopupStageFail/Card/Coin\nwait 0.5\n"
             "expect user.cash == " +
             std::to_string(cash - 100) +
             "\n"
             "tap PopupAlert/Card/Ok\nwait 0.5\n"
             "expect play.IsPlaying == true\n"))
        << driver->error();
    PlayToTimeUp();
    OpenTheGiftBox(2);

    // The boxes' pieces: the first five boxes give four pieces each, enough for level 2.
    const nlohmann::json user = Section("user");
    int bread = 0;
    for (int b = 1; b <= 8 && bread == 0; ++b) {
        if (user["bread_cnt_" + std::to_string(b)].get<int>() >= 4)
            bread = b;
    }
    ASSERT_NE(bread, 0) << user.dump();
    const std::string cell = "Cell" + std::to_string(bread - 1);
    ASSERT_TRUE(
        Play("tap PopupStageClear/Card/Bottom/Bread\nwait 0.5\n"
             "expect popups.1 == PopupBreadLevelup\n"
             "shot bread-screen\n"
             "scroll TableList " +
             std::to_string(-2 * (bread - 1)) +
             "\nwait 0.5\n"
             "tap " +
             cell +
             "/Plate/LevelUp\nwait 0.5\n"
             "shot level-up\n"
             "tap PopupLevelUp/Card/Ok\n"
             "expect user.bread_lv_" +
             std::to_string(bread) +
             " == 2\n"
             "wait 0.5\nshot level-up-done\n"
             "tap PopupLevelUp/Card/Close\nwait 0.5\n"
             "tap PopupBreadLevelup/Card/Close\nwait 0.5\n"
             "expect popups == [\"PopupStageClear\"]\n"
             "tap PopupStageClear/Card/Bottom/Home\nwait 1\n"
             "expect popups == []\n"
             "expect objects.Title/PlayBtn.input == true\n"
             "expect user.play_count == 2\n"))
        << driver->error();
    const nlohmann::json before = Section("user");
    EXPECT_GT(before["cash"].get<int>(), cash - 100) << "the second round's coins came in";
    EXPECT_EQ(before["gift_count"], 3);

    ASSERT_TRUE(Run("quit\n")) << driver->error();
    Relaunch();
    ASSERT_TRUE(Play("clock 2026-12-24 10:05:00\nwait 2\n")) << driver->error();
    EXPECT_EQ(Section("user"), before);
}

}  // namespace
