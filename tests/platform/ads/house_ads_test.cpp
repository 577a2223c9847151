/*
 * Drives house banners and interstitials through load, show, tap and close in a stepped scene, and
 * checks both the events they raise and the objects they leave behind. LoadAd only sends a
 * request: Step moves the clock until the answer comes, and the handlers write it to an EventLog.
 * The settings, the fill override and the current CanvasScaler are shared static state, so a test
 * sets them before the load or layout that is to see them. Find and Click then reach the views by
 * their path in the scene.
 */
#include "platform/services/ads/house_ads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads_fixture.h"
#include "platform/core/random.h"
#include "platform/services/ads/banner_view.h"
#include "platform/services/ads/interstitial_ad.h"
#include "platform/ui/canvas_scaler.h"

namespace platform {
namespace {

using ads_test::AdsFixture;
using ads_test::EventLog;

class HouseAdsTest : public AdsFixture {};

// Returns with the request still out, so a caller must Step past the latency before the banner
// shows. The handlers hold the log by reference; it has to outlive the banner, which is why the
// tests declare the log first.
std::unique_ptr<BannerView> LoadedBanner(EventLog& log, AdPosition position = AdPosition::Top) {
    auto banner = std::make_unique<BannerView>("house_banner", position);
    banner->OnAdLoaded.Add([&log] { log.Add("loaded"); });
    banner->OnAdFailedToLoad.Add([&log](const std::string& error) { log.Add("failed: " + error); });
    banner->OnAdOpening.Add([&log] { log.Add("opening"); });
    banner->OnAdClosed.Add([&log] { log.Add("closed"); });
    banner->LoadAd({});
    return banner;
}

TEST_F(HouseAdsTest, ABannerShowsWhenItsLoadAnswersAndKeepsABandOfTheWindow) {
    EventLog log;
    auto banner = LoadedBanner(log);
    // The two steps straddle the half-second latency: at 0.4 the banner is still loading and has
    // no object in the scene, at 0.6 it has answered.
    Step(0.4);
    EXPECT_EQ(banner->state(), BannerView::State::Loading);
    EXPECT_EQ(Find("HouseAdBanner"), nullptr);
    Step(0.2);
    EXPECT_EQ(log.names, std::vector<std::string>{"loaded"});
    EXPECT_EQ(banner->state(), BannerView::State::Shown);
    ASSERT_NE(Find("HouseAds/HouseAdBanner"), nullptr);
    // The window is set again before each read of the reserved band, so that the value reflects
    // the banner's state at that moment. At 480x800 the scale is 1 and the band of 50 units is 50
    // pixels.
    CanvasScaler::SetCurrent(480, 800);
    EXPECT_EQ(CanvasScaler::Current().reserved().top, 50) << "the game is fitted under it";
    banner->Hide();
    CanvasScaler::SetCurrent(480, 800);
    EXPECT_EQ(CanvasScaler::Current().reserved().top, 0) << "a hidden banner keeps no band";
    banner->Show();
    banner->Destroy();
    Step(0.1);
    EXPECT_EQ(Find("HouseAdBanner"), nullptr);
    CanvasScaler::SetCurrent(480, 800);
    EXPECT_EQ(CanvasScaler::Current().reserved().top, 0);
}

// The banner's strip lies in the band or in the margin, never over the 480-wide game column.
TEST_F(HouseAdsTest, TheBannerLiesOutsideTheGameAreaOnEveryWindow) {
    const struct {
        int width, height;
        AdPosition position;
    } windows[] = {{480, 800, AdPosition::Top},     {480, 800, AdPosition::Bottom},
                   {720, 1600, AdPosition::Top},    {1280, 720, AdPosition::Top},
                   {1280, 720, AdPosition::Bottom}, {800, 800, AdPosition::Bottom}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height) +
                     (w.position == AdPosition::Top ? " top" : " bottom"));
        // The window is set before the load and again once the banner is up, because a shown
        // banner changes what the scaler reserves and so where the game column lies.
        CanvasScaler::SetCurrent(w.width, w.height);
        EventLog log;
        auto banner = LoadedBanner(log, w.position);
        Step(0.6);
        CanvasScaler::SetCurrent(w.width, w.height);
        Step(1.0 / 60);
        // A hit test lays the canvases out for the window, as a drawn frame does.
        EventSystem::Raycast({0, 0});
        const CanvasScaler& scaler = CanvasScaler::Current();
        const GameObject* strip = Find("HouseAdBanner");
        ASSERT_NE(strip, nullptr);
        auto corners = strip->rectTransform()->WorldCorners();
        const Vector2 low = scaler.CanvasToPixel(corners[0]);   // lower left, y down
        const Vector2 high = scaler.CanvasToPixel(corners[2]);  // upper right
        const Vector2 columnLow = scaler.CanvasToPixel({0, 0});
        const Vector2 columnHigh = scaler.CanvasToPixel({480, 800});
        // Pixel y grows downwards, so the strip's lower edge (low.y) is compared with the column's
        // top and its upper edge (high.y) with the column's bottom. In a 1280x720 window the scale
        // is 0.9 and the column runs from x 424 to 856, so a strip in the right margin has to
        // start at 855.5 or later. The half pixel absorbs rounding.
        const bool beside = low.x >= columnHigh.x - 0.5f;
        const bool above = low.y <= columnHigh.y + 0.5f;
        const bool below = high.y >= columnLow.y - 0.5f;
        EXPECT_TRUE(beside || above || below);
        // Being clear of the column is not enough, since a strip outside the window would pass
        // that too; these four bounds keep it on screen.
        EXPECT_GE(low.x, -0.5f);
        EXPECT_LE(high.x, w.width + 0.5f);
        EXPECT_GE(high.y, -0.5f);
        EXPECT_LE(low.y, w.height + 0.5f);
        // The banner goes and a frame runs before the next window, so that the next Find meets the
        // new strip and not this one.
        banner.reset();
        Step(1.0 / 60);
    }
    // The current scaler outlives the test, so the usual window is put back.
    CanvasScaler::SetCurrent(480, 800);
}

// As a phone SDK's: the request was out, so its fill comes and shows the banner again.
TEST_F(HouseAdsTest, ABannerDestroyedWhileLoadingStillGetsItsFill) {
    EventLog log;
    auto banner = LoadedBanner(log);
    Step(0.2);
    banner->Destroy();
    // The request left at 0, Destroy came at 0.2 and this step ends at 0.6, so the answer arrives
    // at a banner already destroyed.
    Step(0.4);
    EXPECT_EQ(log.names, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(banner->IsShown());
    // This time no request is out, so a whole second passes and nothing brings the banner back.
    banner->Destroy();
    Step(1.0);
    EXPECT_FALSE(banner->IsShown());
    EXPECT_EQ(Find("HouseAdBanner"), nullptr);
}

TEST_F(HouseAdsTest, TappingTheBannerOpensItsLandingPageAndClosingItBringsThePlayerBack) {
    EventLog log;
    auto banner = LoadedBanner(log);
    Step(0.6);
    ASSERT_TRUE(Click("HouseAdBanner"));
    EXPECT_TRUE(banner->landingPageOpen());
    ASSERT_NE(Find("HouseAds/HouseAdLanding/Card/Go"), nullptr);
    ASSERT_TRUE(Click("HouseAdLanding/Card/Close"));
    // The close needs a frame before its event and the removal of the page are checked.
    Step(1.0 / 60);
    EXPECT_EQ(log.names, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_FALSE(banner->landingPageOpen());
    EXPECT_EQ(Find("HouseAdLanding"), nullptr);
}

// Each row: the settings and a script's answer, and how an interstitial's load comes out.
TEST_F(HouseAdsTest, LoadsAnswerAsTheSettingsAndTheScriptSay) {
    const struct {
        const char* name;
        bool enabled, network;
        double fillRate;
        // Three answers in one: empty leaves the decision to the fill rate, true forces a fill and
        // false forces none. The last two rows force a fill and still fail, so being switched off
        // or offline comes before the script.
        std::optional<bool> forced;
        bool loaded;
        const char* error;
        double seconds;
    } cases[] = {
        {"fills after the latency", true, true, 1.0, {}, true, "", 0.5},
        {"a fill rate of 0 never fills", true, true, 0.0, {}, false, "no fill", 0.5},
        {"a script's fill wins", true, true, 0.0, true, true, "", 0.5},
        {"a script's nofill wins", true, true, 1.0, false, false, "no fill", 0.5},
        {"no network", true, false, 1.0, true, false, "network unreachable", 0.5},
        {"ads off answer at once", false, true, 1.0, true, false, "ads are off", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdSettings settings;
        settings.enabled = c.enabled;
        settings.networkReachable = c.network;
        settings.fillRate = c.fillRate;
        HouseAds::Configure(settings);
        // Set in each row, also when empty, or the answer forced by the row before would still
        // hold.
        HouseAds::SetFillOverride(c.forced);
        InterstitialAd ad("house_stage_clear");
        EventLog log;
        ad.OnAdLoaded.Add([&log] { log.Add("loaded"); });
        ad.OnAdFailedToLoad.Add([&log](const std::string& error) { log.Add(error); });
        const double start = Time::UnscaledTime();
        ad.LoadAd({});
        Step(1.0);
        ASSERT_EQ(log.names.size(), 1u);
        EXPECT_EQ(log.names[0], c.loaded ? "loaded" : c.error);
        EXPECT_EQ(ad.IsLoaded(), c.loaded);
        // The answer is seen in a frame, not at the exact moment, so the allowed span runs from
        // the latency to two frames after it: 0.5 to about 0.533 seconds, or 0 to about 0.033 when
        // ads are off.
        EXPECT_NEAR(log.times[0] - start, c.seconds + 1.0 / 60, 1.0 / 60 + 1e-6);
    }
}

// The game's generator is the round's: ads must not move it.
TEST_F(HouseAdsTest, APartialFillRateDrawsFromTheProvidersOwnGenerator) {
    AdSettings settings;
    settings.fillRate = 0.5;
    settings.latency = 0.0;
    HouseAds::Configure(settings);
    // The seed is set, one number is drawn as the expected one, and the seed is set again. If any
    // of the 200 decisions below drew from Random, the next number would no longer match.
    Random::InitState(7);
    const int expected = Random::Range(0, 1000000);
    Random::InitState(7);
    auto count = [] {
        int fills = 0;
        for (int i = 0; i < 200; ++i)
            fills += HouseAds::Decide("test", "unit", {}).fill;
        return fills;
    };
    const int fills = count();
    // At a rate of one half, 200 draws give 100 fills on average with a standard deviation of
    // about 7, so these bounds lie more than four deviations out.
    EXPECT_GT(fills, 70);
    EXPECT_LT(fills, 130);
    EXPECT_EQ(Random::Range(0, 1000000), expected);
    // Reset starts the provider's draws over, and the settings are given again after it so that
    // both counts run under the same rate.
    HouseAds::Reset();
    HouseAds::Configure(settings);
    EXPECT_EQ(count(), fills) << "the same draws in every run";
}

TEST_F(HouseAdsTest, AnInterstitialShowsOnceAndEitherButtonClosesIt) {
    for (const char* button : {"HouseAdInterstitial/Card/Close", "HouseAdInterstitial/Card/Go"}) {
        SCOPED_TRACE(button);
        InterstitialAd ad("house_stage_clear");
        EventLog log;
        ad.OnAdOpening.Add([&log] { log.Add("opening"); });
        ad.OnAdClosed.Add([&log] { log.Add("closed"); });
        // A Show without a load must also stay silent: an extra "opening" would break the list of
        // events compared at the end of the round.
        ad.Show();
        EXPECT_EQ(Find("HouseAdInterstitial"), nullptr) << "nothing to show before a load";
        ad.LoadAd({});
        Step(0.6);
        ad.Show();
        EXPECT_TRUE(ad.IsShowing());
        ad.LoadAd({});
        EXPECT_TRUE(ad.IsShowing()) << "a load while it is up is refused";
        ASSERT_TRUE(Click(button));
        Step(1.0 / 60);
        EXPECT_EQ(log.names, (std::vector<std::string>{"opening", "closed"}));
        EXPECT_FALSE(ad.IsLoaded()) << "shown once, it needs a new load";
        EXPECT_EQ(Find("HouseAdInterstitial"), nullptr);
    }
}

// A screen test tears the scene down under live ads: they forget their views, and the next
// load builds a new stage.
TEST_F(HouseAdsTest, TheStageGoesWithItsSceneAndTheAdsForgetTheirViews) {
    EventLog log;
    auto banner = LoadedBanner(log);
    InterstitialAd ad("house_stage_clear");
    ad.LoadAd({});
    Step(0.6);
    ad.Show();
    // Both ads are on screen here and outlive the scene. Their pointers to the views have to be
    // cleared, or later calls would reach destroyed objects.
    Scene::Reset();
    EXPECT_EQ(HouseAds::stageIfBuilt(), nullptr);
    EXPECT_EQ(banner->strip(), nullptr);
    EXPECT_FALSE(ad.IsShowing());
    banner->LoadAd({});
    Step(0.6);
    EXPECT_NE(Find("HouseAds/HouseAdBanner"), nullptr);
    banner.reset();
}

TEST_F(HouseAdsTest, TheSnapshotTellsWhereEachAdStands) {
    HouseAds::SetFillOverride(false);
    // No video is shown in this test, so the scripted end stays pending and the snapshot can still
    // report it.
    HouseAds::SetNextVideoEnd(VideoEnd::ClosedEarly);
    EventLog log;
    AdRequest request;
    request.keywords = {"game"};
    request.extras = {{"npa", "1"}};
    request.tagForChildDirectedTreatment = false;
    request.birthday = std::chrono::year{1985} / std::chrono::January / 1;
    InterstitialAd ad("house_stage_clear");
    ad.LoadAd(request);
    // The override changes while the interstitial's request is still out, yet that ad ends as
    // "failed" below. The fill is therefore decided when LoadAd is called, and only the answer
    // waits for the latency.
    HouseAds::SetFillOverride(true);
    auto banner = LoadedBanner(log);
    Step(0.6);
    const nlohmann::json snapshot = HouseAds::Snapshot();
    EXPECT_EQ(snapshot["fill"], "fill");
    EXPECT_EQ(snapshot["nextVideo"], "close");
    // Requests are counted whether they fill or not: one from the interstitial and one from the
    // banner.
    EXPECT_EQ(snapshot["requests"], 2);
    EXPECT_EQ(snapshot["banner"]["state"], "shown");
    EXPECT_EQ(snapshot["banner"]["position"], "top");
    EXPECT_EQ(snapshot["banner"]["placement"], "band");
    EXPECT_EQ(snapshot["interstitials"]["house_stage_clear"], "failed");
    EXPECT_EQ(snapshot["video"]["state"], "idle");
    // The banner's empty request was the latest one, so the interstitial loads again to make its
    // own request the last.
    ad.LoadAd(request);
    const nlohmann::json last = HouseAds::Snapshot()["lastRequest"];
    EXPECT_EQ(last["keywords"], nlohmann::json::array({"game"}));
    EXPECT_EQ(last["birthday"], "1985-01-01");
    EXPECT_EQ(last["childDirected"], false);
    EXPECT_EQ(last["extras"]["npa"], "1");
}

}  // namespace
}  // namespace platform
