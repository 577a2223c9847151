#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/root/game_scene.h"
#include "game_scenario.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/core/reset_registry.h"
#include "platform/core/scene.h"
#include "platform/host/application.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "player/mv_user.h"

namespace {

using platform::GameObject;

// What a reward of the daily bonus can be: coins or one of the three items.
int Holdings() {
    return MVUser::Cash() + MVUser::Item1() + MVUser::Item2() + MVUser::Item3();
}

class AdsScenario : public scenario::GameScenario {
protected:
    void Restart(int width, int height, bool ads) {
        driver.reset();
        app.reset();
        platform::ResetRegistry::ResetAll();
        platform::Options options;
        options.headless = true;
        options.dataDir = (dir / "data").string();
        options.cacheDir = (dir / "cache").string();
        options.width = width;
        options.height = height;
        options.ads = ads;
        app = std::make_unique<platform::Application>(options);
        ASSERT_TRUE(app->Init());
        app->SetStartup(App::GameScene::Build);
        driver = std::make_unique<platform::Driver>(*app, out);
    }

    // Every button the player can see is reached by a tap on its centre: nothing of the ads
    // lies over it. Returns how many were looked at.
    int ExpectEveryButtonReachable() {
        int checked = 0;
        for (GameObject* object : platform::Scene::Current().ActiveObjects()) {
            auto* button = object->GetComponent<platform::Button>();
            if (button == nullptr || !button->AcceptsPointer() ||
                object->path().starts_with("HouseAds"))
                continue;
            const auto corners = object->rectTransform()->WorldCorners();
            const platform::Vector2 centre = (corners[0] + corners[2]) * 0.5f;
            if (!platform::CanvasScaler::Current().VisibleRect().Contains(centre))
                continue;  // parked beyond the screen's edge
            SCOPED_TRACE(object->path());
            const GameObject* hit = platform::EventSystem::HandlerObjectAt(centre);
            EXPECT_TRUE(hit != nullptr && !hit->path().starts_with("HouseAds"))
                << "covered by " << (hit != nullptr ? hit->path() : "nothing");
            ++checked;
        }
        return checked;
    }
};

// The cash shop asks for a video as it opens; that one is loaded when the bonus is claimed.
TEST_F(AdsScenario, TheExtraDailyBonusForAWatchedVideoGrantsTwiceTheBonusMore) {
    ASSERT_TRUE(
        Run("clock 2026-03-05 10:00:00\nwait 2\n"
            "clock 2026-03-06 10:00:00\nwait 1.5\n"
            "call MetaGame.PopupCashShop.Show\nwait 1\nkey escape\nwait 0.5\n"
            "expect ads.video.state == loaded\n"
            "expect ads.banner.state == shown\n"))
        << driver->error();
    const int before = Holdings();
    ASSERT_TRUE(
        Run("tap ClickDailyBonus\nwait 0.5\n"
            "expect popups == [\"PopupRewardAlert\"]\n"
            "expect ads.banner.state == destroyed\n"))
        << driver->error();
    const int bonus = Holdings() - before;
    ASSERT_GT(bonus, 0);
    ASSERT_TRUE(
        Run("ad reward\n"
            "tap PopupRewardAlert/Card/ExtraBonus\n"
            "wait 1\n"
            "expect ads.video.state == showing\n"
            "expect sound.music.volume == 0\n"
            "wait 6\n"
            "expect ads.video.lastOutcome == rewarded\n"
            "expect ads.video.state == idle\n"
            "expect popups == [\"PopupRewardAlert\"]\n"
            "expect user.reward_ads_count == 1\n"))
        << driver->error();
    EXPECT_EQ(Holdings() - before, 3 * bonus) << "the bonus and twice the bonus more";
}

// The cash shop's video offer with no video to be had: the overlay covers the shop for the
// full twenty seconds, then goes, and nothing is paid.
TEST_F(AdsScenario, AVideoOfferWithNoFillKeepsTheOverlayTwentySecondsAndPaysNothing) {
    ASSERT_TRUE(
        Run("clock 2026-03-05 10:00:00\nwait 2\n"
            "clock 2026-03-05 11:01:00\nwait 0.5\n"
            "ad nofill\n"
            "call MetaGame.PopupCashShop.Show\nwait 1\n"
            "expect ads.video.state == failed\n"))
        << driver->error();
    const int cash = MVUser::Cash();
    ASSERT_TRUE(
        Run("tap PopupCashShop/Card/Ads\n"
            "wait 1\nexpect objects.Loading.kind == Image\n"
            "wait 18.5\nexpect objects.Loading.kind == Image\n"
            "wait 1\nexpect popups == [\"PopupCashShop\"]\n"
            "expect objects.PopupCashShop/Card/Ads.input == true\n"))
        << driver->error();
    EXPECT_EQ(MVUser::Cash(), cash);
    EXPECT_EQ(GameObject::Find("Loading"), nullptr) << "the overlay is gone";
}

// The round's time-up offers the video while one is loaded (the round asked for it as it
// started); watched, the continuation is granted and the round runs again.
TEST_F(AdsScenario, AContinueByVideoResumesTheRound) {
    ASSERT_TRUE(
        Run("wait 2\ntap PlayBtn\nwait 0.5\ntap PopupItemShop/Card/Ok\nwait 2\n"
            "expect ads.video.state == loaded\n"
            "wait 73\n"
            "expect popups == [\"PopupStageFail\"]\n"
            "expect play.IsPlaying == false\n"
            "ad reward\n"
            "tap PopupStageFail/Card/Ad\n"
            "wait 7\n"
            "expect ads.video.lastOutcome == rewarded\n"
            "expect popups == [\"PopupAlert\"]\n"
            "tap PopupAlert/Card/Ok\nwait 0.5\n"
            "expect play.IsPlaying == true\n"
            "expect play.timeLeft > 14\n"))
        << driver->error();
}

// --ads off: no banner, no interstitial, and no offer that needs a video anywhere; the round,
// its time-up, the result, the daily bonus and the cash shop all go through.
TEST_F(AdsScenario, WithTheAdsOffNoVideoOfferShowsAndEveryFlowCompletes) {
    Restart(480, 800, false);
    MVUser::Cash(0);
    ASSERT_TRUE(
        Run("clock 2026-03-05 10:00:00\nwait 2\n"
            "expect ads.enabled == false\n"
            "expect ads.banner.state == failed\n"
            "tap PlayBtn\nwait 0.5\ntap PopupItemShop/Card/Ok\nwait 75\n"
            "expect popups == [\"PopupStageFail\"]\n"
            "expect objects.PopupStageFail/Card/Coin.input == true\n"
            "tap PopupStageFail/Card/Close\nwait 2\n"
            "expect popups == [\"PopupStageClear\"]\n"
            "wait 11\n"
            "expect ads.interstitialShowing == false\n"
            "tap PopupStageClear/Card/Bottom/Home\nwait 1\n"
            "expect popups == []\n"
            "clock 2026-03-06 11:30:00\nwait 1.5\n"
            "tap ClickDailyBonus\nwait 0.5\n"
            "expect objects.PopupRewardAlert/Card/Ok.input == true\n"
            "tap PopupRewardAlert/Card/Ok\nwait 0.5\n"
            "call MetaGame.PopupCashShop.Show\nwait 1\n"
            "key escape\nwait 0.5\n"
            "expect popups == []\n"
            "expect objects.Title/PlayBtn.input == true\n"))
        << driver->error();
    ASSERT_TRUE(Run("call MetaGame.PopupCashShop.Show\nwait 1\n")) << driver->error();
    for (const char* name : {"PopupCashShop/Card/Ads", "PopupCashShop/Card/AdWait"})
        EXPECT_EQ(GameObject::Find(name), nullptr) << name;
    for (const char* name : {"HouseAdBanner", "HouseAdInterstitial", "HouseAdVideo"})
        EXPECT_EQ(GameObject::Find(name), nullptr) << name;
}

// The banner covers no button of the lobby or the round on a phone, a tall phone and a wide
// desktop window.
TEST_F(AdsScenario, TheBannerCoversNoButtonOfTheLobbyOrTheRound) {
    const struct {
        int width, height;
        const char* placement;
    } windows[] = {{480, 800, "band"}, {720, 1600, "band"}, {1280, 720, "margin"}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        Restart(w.width, w.height, true);
        ASSERT_TRUE(Run(std::string("wait 2\nexpect ads.banner.state == shown\n"
                                    "expect ads.banner.placement == ") +
                        w.placement + "\n"))
            << driver->error();
        EXPECT_GE(ExpectEveryButtonReachable(), 9) << "the lobby's buttons";
        ASSERT_TRUE(Run("call InGame.Engine.PlayGame\nwait 5\n")) << driver->error();
        EXPECT_GE(ExpectEveryButtonReachable(), 3) << "the round's buttons";
    }
}

}  // namespace
