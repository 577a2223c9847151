#include <gtest/gtest.h>

#include <string>

#include "game_scenario.h"

namespace {

class LobbyScenario : public scenario::GameScenario {};

// A round from the play button and back, twice: the title, the item shop, the round, the
// time-up offer declined, the score sheet with the stage-clear interstitial over it, and the title
// again with the lobby music.
TEST_F(LobbyScenario, PlayThroughTheItemShopARoundAndBackToTheTitle) {
    const std::string round =
        "expect popups == [\"PopupItemShop\"]\n"
        "tap PopupItemShop/Card/Ok\n"
        "wait 3\n"
        "expect sound.music.clip == Happy_bird\n"
        "expect play.IsPlaying == true\n"
        "wait 75\n"
        "expect popups == [\"PopupStageFail\"]\n"
        "tap PopupStageFail/Card/Close\n"
        "wait 2\n"
        "expect popups == [\"PopupStageClear\"]\n"
        "wait 5\n"
        "expect ads.interstitialShowing == true\n"
        "tap HouseAdInterstitial/Card/Close\n"
        "expect ads.interstitials.house_stage_clear == loading\n"
        "wait 0.5\n"
        "tap PopupStageClear/Card/Bottom/Home\n"
        "wait 1\n"
        "expect popups == []\n"
        "expect objects.Title/PlayBtn.input == true\n"
        "expect sound.music.clip == WalkingInThePark\n"
        "expect sound.music.volume == 1\n";
    ASSERT_TRUE(
        Run("clock 2026-12-24 10:00:00\n"
            "wait 2\n"
            "expect objects.TitleText.text == 0\n"
            "expect objects.RankPanel/Ranking.text == 순위권 밖\n"
            "expect objects.RankingTime.text == 남은시간 2일 13:59:58\n"
            "tap PlayBtn\n"
            "wait 0.5\n" +
            round + "expect user.play_count == 1\n"))
        << driver->error();
    ASSERT_TRUE(Run("key enter\nwait 0.5\n" + round + "expect user.play_count == 2\n"))
        << driver->error();
}

// The keyboard takes the same road as the mouse: Enter on the title presses play, Enter on
// the item shop its start, and Escape closes the shop back to the title.
TEST_F(LobbyScenario, EnterPlaysAndEscapeReturns) {
    ASSERT_TRUE(
        Run("wait 2\n"
            "key enter\nwait 0.5\n"
            "expect popups == [\"PopupItemShop\"]\n"
            "key escape\nwait 0.5\n"
            "expect popups == []\n"
            "expect objects.Title/PlayBtn.input == true\n"
            "key space\nwait 0.5\n"
            "key enter\nwait 3\n"
            "expect popups == []\n"
            "expect play.IsPlaying == true\n"))
        << driver->error();
}

}  // namespace
