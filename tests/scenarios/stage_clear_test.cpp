#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "ingame/play_data.h"
#include "player/mv_user.h"
#include "round_scenario.h"

namespace {

// A round played to its end through the driver, then the result screen (its sheet scrolls
// by to the end; a tap anywhere would skip it) and the gift box.
class StageClearScenario : public scenario::RoundScenario {
protected:
    // Sorts `sorts` pieces to their right sides, then lets the clock run out and declines
    // the continue offer.
    void PlayARound(int sorts) {
        ASSERT_TRUE(Run("call InGame.Engine.PlayGame\n")) << driver->error();
        ASSERT_EQ(Sort(sorts, 2000), sorts) << "the round took every sort";
        ASSERT_TRUE(
            Run("wait 75\n"
                "expect popups == [\"PopupStageFail\"]\n"
                "tap PopupStageFail/Card/Close\n"
                "wait 1\n"
                "expect popups == []\n"))
            << driver->error();
    }
};

TEST_F(StageClearScenario, TheSheetScrollsTheCoinsComeAndTheFullGiftBoxOpensBeforeHome) {
    // No interstitial over the sheet, and the coin offer in the continue popup.
    ASSERT_TRUE(Run("ad nofill\nclock 2026-12-24 10:00:00\nwait 2\n")) << driver->error();
    PlayARound(12);
    // The coins items would have paid in the round, so there is something to credit.
    InGame::PlayData::getCash += 35;
    const nlohmann::json round = Dump();
    const int coins = round["play"]["getCash"];
    const int cash = round["user"]["cash"];
    int collected = 0;
    for (int bread = 1; bread <= 8; ++bread)
        collected += round["play"]["collectCount_" + std::to_string(bread)].get<int>();
    ASSERT_EQ(collected, 12);
    // One point short of the first box.
    MVUser::GiftPoint(5999);
    ASSERT_TRUE(
        Run("call MetaGame.PopupStageClear.Show\n"
            "wait 0.3\n"
            "expect popups == [\"PopupStageClear\"]\n"
            "expect objects.PopupStageClear/Card/BestScore.text contains BEST : \n"
            "wait 2.8\n"
            "expect user.cash == " +
            std::to_string(cash) +
            "\n"
            "wait 0.3\n"
            "expect user.cash == " +
            std::to_string(cash + coins) +
            "\n"
            "expect play.IsPlaying == false\n"
            "expect play.getCash == 0\n"
            "expect objects.PopupStageClear/Card/Ranking.text == 순위권 밖\n"
            "wait 1.5\n"
            "expect objects.PopupStageClear/Card/BonusGift/BonusPoint.text contains / 6000\n"
            "expect objects.GiftOn.input == true\n"
            "wait 2\n"
            "expect objects.GiftOn.input == true\n"
            "tap GiftOn\n"
            "wait 0.5\n"
            "expect popups == [\"PopupStageClear\", \"PopupGift\"]\n"
            "key escape\n"
            "wait 0.5\n"
            "expect popups == [\"PopupStageClear\", \"PopupGift\", \"PopupAlert\"]\n"
            "tap PopupAlert/Card/Ok\n"
            "wait 0.5\n"
            "tap PopupGift/Card/Reward2\n"
            "expect user.gift_point == 0\n"
            "wait 0.3\n"
            "tap PopupGift/Card/Close\n"
            "wait 0.5\n"
            "expect user.gift_count == 2\n"
            "expect popups == [\"PopupStageClear\"]\n"
            "expect objects.PopupStageClear/Card/BonusGift/BonusPoint.text == 0 / 7000\n"
            "tap PopupStageClear/Card/Bottom/Home\n"
            "wait 1\n"
            "expect popups == []\n"
            "expect objects.Title/PlayBtn.input == true\n"))
        << driver->error();
    EXPECT_GE(MVUser::Cash(), cash + coins) << "the round's coins, and the box's if it held coins";
    EXPECT_FALSE(MVUser::IsDirty()) << "the screens saved the record as they went";
}

}  // namespace
