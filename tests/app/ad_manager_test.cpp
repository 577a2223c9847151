/*
 * Tests the banner, interstitial and rewarded video flows by calling a test shell as the game
 * would and stepping frames until loads, waits and videos have run their course. The shell passes
 * requests to the AdManager singleton, and HouseAds stands behind it, with its fill, network and
 * video endings scripted by the tests. Results are read from the manager's unit ids, the loading
 * flag, the music volume, the log and the scene's objects. Unit ids and HouseAds settings are
 * shared state, so a test sets them before InitAdManager or the request they should affect.
 */
#include "app/ad_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_common.h"
#include "app/sound_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/log_capture.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/services/ads/banner_view.h"
#include "platform/services/ads/house_ads.h"
#include "platform/services/ads/reward_based_video_ad.h"
#include "platform/ui/button.h"
#include "static_data/server_static.h"
#include "static_data/systems.h"

namespace App {
namespace {

using platform::HouseAds;
using platform::VideoEnd;
using ViewType = AdManager::ViewType;

// These three ids have to match the table text in SetUnits, which spells the banner and reward
// units out again.
constexpr const char* STAGE_CLEAR = "house_stage_clear";
constexpr const char* BANNER = "house_banner";
constexpr const char* REWARD = "house_reward";

// The shell with the loading overlay's two hooks watched.
class TestShell : public AppCommon {
public:
    // Init is emptied for the tests, so the constructor itself claims the shared instance.
    TestShell() { _instance.Claim(this); }
    void Init() override {}
    void ShowLoading() override { loading = true; }
    void HideLoading() override { loading = false; }
    bool loading = false;
};

// What a caller of ShowRewardBasedVideo hears, and when.
struct Outcome {
    // The count tells a caller that was never answered from one answered twice; result stays empty
    // until the first answer.
    int calls = 0;
    std::optional<bool> result;
    double at = -1.0;
    AppCommon::CALLBACK_BOOLEAN Callback() {
        // The callback keeps a pointer to this Outcome, which therefore has to stay in place until
        // the wait has ended.
        return [this](bool rewarded) {
            ++calls;
            result = rewarded;
            at = platform::Time::UnscaledTime();
        };
    }
};

class AdManagerTest : public ::testing::Test {
protected:
    // The members below are built before this body runs, so the shell already exists here; the ad
    // manager does not, and each test starts it with InitAdManager.
    AdManagerTest() {
        platform::Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
        SetUnits(STAGE_CLEAR);
        SoundManager::Init(*device);
    }
    // The scene goes first, while the log capture and the audio device still exist, since members
    // are destroyed only after this body.
    ~AdManagerTest() override { platform::Scene::Reset(); }

    // Replaces the systems table with the three Android units. The argument lands between quotes,
    // so "null" arrives as text and not as a JSON null, and it must not contain characters that
    // need escaping.
    static void SetUnits(const std::string& stageClear) {
        Statics::ServerStatic::Parse<Statics::Systems>(
            R"([{"id": 7, "key": "AD_ID_STAGE_CLEAR_AOS", "value": ")" + stageClear +
            R"("}, {"id": 8, "key": "AD_ID_BANNER_AOS", "value": "house_banner"},
                {"id": 9, "key": "AD_ID_REWARD_AOS", "value": "house_reward"}])");
    }
    static void Step(double seconds) {
        // Runs 60 frames to the second. Adding 0.5 rounds to the nearest frame: 0.6 seconds gives
        // 36 even if the product falls just short of it, where plain truncation would give 35.
        platform::testing::StepFrames(static_cast<int>(seconds * 60.0 + 0.5));
    }
    static bool Click(const char* path) {
        platform::GameObject* object = platform::GameObject::Find(path);
        if (object == nullptr)
            return false;
        // Invokes the handler directly, without pointer input, so its effects can be checked
        // before another frame runs. An object found at the path must carry a Button.
        object->GetComponent<platform::Button>()->onClick.Invoke();
        return true;
    }
    static bool VideoShowing() {
        return platform::RewardBasedVideoAd::Instance().state() ==
               platform::RewardBasedVideoAd::State::Showing;
    }
    float MusicVolume() const { return device->Snapshot().music.volume; }
    // Valid only after InitAdManager, as the singleton is dereferenced.
    AdManager& Manager() { return *AdManager::singleton(); }

    // Declared first so that it is built before the shell is created in the scene and is destroyed
    // after the other members.
    platform::testing::SceneFixture fixture;
    platform::testing::LogCapture log;
    std::unique_ptr<platform::AudioDevice> device = platform::AudioDevice::CreateNull();
    TestShell* shell = platform::GameObject::Create("Shell")->AddComponent<TestShell>();
};

// ------------------------------------------------------------------ set-up and requests

TEST_F(AdManagerTest, InitTwiceKeepsOneManagerAndEveryRequestCarriesTheTargeting) {
    shell->InitAdManager();
    shell->InitAdManager();
    int managers = 0;
    for (const auto& root : platform::Scene::Current().roots())
        managers += root->name() == AdManager::OBJECT_NAME;
    EXPECT_EQ(managers, 1);
    EXPECT_TRUE(Manager().HasInterstitial(STAGE_CLEAR));
    // The interstitial has been requested by now, yet its id is empty too: ShowInterstitial sets
    // it, and closing the ad empties it again.
    for (ViewType type : {ViewType::BannerView, ViewType::InterstitialAd,
                          ViewType::NativeExpressAdView, ViewType::RewardBasedVideoAd})
        EXPECT_EQ(Manager().adUnitId(type), "");
    const auto& request = HouseAds::lastRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->testDevices, std::vector<std::string>{AppCommon::AD_TEST_DEVICE});
    EXPECT_EQ(request->keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(request->gender, platform::AdRequest::Gender::Unknown);
    EXPECT_EQ(request->birthday, std::chrono::year{1985} / std::chrono::January / 1);
    EXPECT_EQ(request->tagForChildDirectedTreatment, false);
    EXPECT_EQ(request->extras,
              (std::map<std::string, std::string>{{"color_bg", "9B30FF"}, {"npa", "1"}}));
}

TEST_F(AdManagerTest, ASecondRewardRequestWhileOneIsLoadingOrLoadedDoesNothing) {
    shell->InitAdManager();
    shell->RequestRewardAd();
    // Counted from here because InitAdManager has already made a request of its own for the
    // interstitial.
    const int requests = HouseAds::requestCount();
    EXPECT_EQ(Manager().adUnitId(ViewType::RewardBasedVideoAd), REWARD);
    shell->RequestRewardAd();
    EXPECT_EQ(HouseAds::requestCount(), requests) << "while loading";
    // House ads have loaded after 0.6 seconds and are still loading after 0.2; the tests below
    // rely on both.
    Step(0.6);
    EXPECT_TRUE(AdManager::IsLoadedRewardBasedVideo());
    shell->RequestRewardAd();
    EXPECT_EQ(HouseAds::requestCount(), requests) << "while loaded";
}

// A unit stored as "null" or left empty is no unit: nothing is asked for or waited for.
TEST_F(AdManagerTest, AStageClearUnitThatIsNullOrEmptyIsAbsent) {
    for (const char* unit : {"null", ""}) {
        SCOPED_TRACE(std::string("unit '") + unit + "'");
        SetUnits(unit);
        shell->InitAdManager();
        EXPECT_FALSE(Manager().HasInterstitial(unit));
        // Zero also shows that no other unit is requested at start; the banner and the video wait
        // for their own calls.
        EXPECT_EQ(HouseAds::requestCount(), 0);
        shell->ShowAd_OnGameClear();
        EXPECT_FALSE(shell->skipPauseAd()) << "no wait started";
        EXPECT_FALSE(AdManager::IsLoadedInterstitial(unit));
        AdManager::ShowInterstitial(unit, [] { FAIL() << "nothing to close"; });
        EXPECT_EQ(Manager().adUnitId(ViewType::InterstitialAd), "");
    }
}

// ------------------------------------------------------------------ banner

TEST_F(AdManagerTest, ClosingTheBannerWhileItLoadsDestroysItWhenItFinishes) {
    shell->InitAdManager();
    shell->ShowAdBanner();
    ASSERT_NE(Manager().banner(), nullptr);
    Step(0.2);
    shell->HideAdBanner();
    EXPECT_EQ(Manager().adUnitId(ViewType::BannerView), "");
    Step(0.5);
    // The manager keeps the view object after closing it, so its count can still be read. The
    // steps add up to 0.7 seconds, enough for the cancelled load to finish.
    const platform::BannerView* banner = Manager().banner();
    EXPECT_EQ(banner->destroyCount(), 2) << "once when closed, once when its fill came";
    EXPECT_FALSE(banner->IsShown());
    EXPECT_EQ(platform::GameObject::Find("HouseAdBanner"), nullptr);
    shell->ShowAdBanner();
    Step(0.6);
    EXPECT_TRUE(Manager().banner()->IsShown()) << "a later request brings a banner again";
}

TEST_F(AdManagerTest, TheBannerComesBackAtTheBottomAfterItsLandingPage) {
    shell->InitAdManager();
    shell->ShowAdBanner();
    // A repeated call during loading must leave the banner working and at the top.
    shell->ShowAdBanner();
    Step(0.6);
    ASSERT_TRUE(Manager().banner()->IsShown());
    EXPECT_EQ(Manager().banner()->position(), platform::AdPosition::Top);
    ASSERT_TRUE(Click("HouseAdBanner"));
    ASSERT_TRUE(Click("HouseAdLanding/Card/Close"));
    // Closing the landing page asks for the banner again within the click: the unit and the new
    // position are set at once, while the banner itself shows only after another load.
    EXPECT_EQ(Manager().adUnitId(ViewType::BannerView), BANNER);
    EXPECT_EQ(Manager().banner()->position(), platform::AdPosition::Bottom);
    Step(0.6);
    EXPECT_TRUE(Manager().banner()->IsShown());
    EXPECT_EQ(HouseAds::Snapshot()["banner"]["position"], "bottom");
}

// ------------------------------------------------------------------ interstitial

TEST_F(AdManagerTest, AnInterstitialCloseCallsItsUnitsCallbackAndReloadsTheUnit) {
    shell->InitAdManager();
    Step(0.6);
    ASSERT_TRUE(AdManager::IsLoadedInterstitial(STAGE_CLEAR));
    int first = 0, second = 0;
    AdManager::ShowInterstitial(STAGE_CLEAR, [&first] { ++first; });
    EXPECT_EQ(Manager().adUnitId(ViewType::InterstitialAd), STAGE_CLEAR);
    ASSERT_TRUE(Click("HouseAdInterstitial/Card/Close"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Manager().adUnitId(ViewType::InterstitialAd), "");
    // The same unit is being fetched again at this point, so it counts as not loaded until the
    // next 0.6 seconds have passed.
    EXPECT_FALSE(AdManager::IsLoadedInterstitial(STAGE_CLEAR));
    Step(0.6);
    ASSERT_TRUE(AdManager::IsLoadedInterstitial(STAGE_CLEAR)) << "reloaded for the next stage";
    AdManager::ShowInterstitial(STAGE_CLEAR, [&second] { ++second; });
    // The Go button ends the ad just as Close does, so the second callback has to run from here
    // too.
    ASSERT_TRUE(Click("HouseAdInterstitial/Card/Go"));
    EXPECT_EQ(first, 1) << "the unit's callback was replaced";
    EXPECT_EQ(second, 1);
}

TEST_F(AdManagerTest, TheStageClearInterstitialShowsAtOnceWhenLoadedAndClearsItsFlagOnClose) {
    shell->InitAdManager();
    Step(0.6);
    shell->ShowAd_OnGameClear();
    EXPECT_TRUE(log.Contains("[[__ShowAd_OnGameClear__]]"));
    EXPECT_TRUE(shell->skipPauseAd());
    // No frame has been stepped since the call, which proves that a loaded ad skips the wait.
    ASSERT_NE(platform::GameObject::Find("HouseAdInterstitial"), nullptr);
    // Moves the clock away from the moment of showing, so prvAdsTime can match below only if it is
    // taken at the close.
    Step(2.0);
    ASSERT_TRUE(Click("HouseAdInterstitial/Card/Close"));
    EXPECT_FALSE(shell->skipPauseAd());
    EXPECT_FLOAT_EQ(shell->prvAdsTime(),
                    static_cast<float>(platform::Time::RealtimeSinceStartup()));
}

// Not loaded within ten seconds: the overlay goes (in case it was up) and the flag stays.
TEST_F(AdManagerTest, TheInterstitialWaitGivesUpSilentlyAfterTenSeconds) {
    // Set before InitAdManager, whose interstitial request would otherwise be filled and end the
    // wait early.
    HouseAds::SetFillOverride(false);
    shell->InitAdManager();
    shell->ShowLoading();
    shell->ShowAd_OnGameClear();
    // 9.9 and then 0.2 seconds bracket the limit: the overlay must still be up at 9.9 and gone at
    // 10.1.
    Step(9.9);
    EXPECT_TRUE(shell->loading);
    Step(0.2);
    EXPECT_FALSE(shell->loading);
    EXPECT_TRUE(shell->skipPauseAd());
    EXPECT_EQ(platform::GameObject::Find("HouseAdInterstitial"), nullptr);

    // Stopped by the stage clear going away, the wait neither shows nor hides anything.
    HouseAds::SetFillOverride(true);
    // Asks for the unit again now that fills are on. The ad has time to load during the eleven
    // seconds, so its absence at the end comes from the stopped wait and not from a missing fill.
    shell->PrepareInterstitial();
    shell->ShowLoading();
    shell->ShowAd_OnGameClear();
    shell->StopLoadingInterstitial();
    Step(11.0);
    EXPECT_TRUE(shell->loading);
    EXPECT_EQ(platform::GameObject::Find("HouseAdInterstitial"), nullptr);
}

// ------------------------------------------------------------------ rewarded video

// No video comes (no network: not even asked for; no fill): the overlay stays up the full
// twenty seconds, then the request is cancelled and the caller hears false.
TEST_F(AdManagerTest, AVideoThatDoesNotLoadKeepsTheOverlayTwentySecondsThenReportsFalse) {
    const struct {
        const char* name;
        bool network;
        bool requested;
    } cases[] = {{"no network", false, false}, {"no fill", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::AdSettings settings;
        settings.networkReachable = c.network;
        HouseAds::Configure(settings);
        HouseAds::SetFillOverride(false);
        shell->InitAdManager();
        // Taken after InitAdManager so that its interstitial request is not counted as the
        // video's.
        const int requests = HouseAds::requestCount();
        Outcome outcome;
        shell->ShowRewardBasedVideo(outcome.Callback());
        EXPECT_EQ(HouseAds::requestCount() - requests, c.requested ? 1 : 0);
        EXPECT_TRUE(shell->loading);
        // The limit of twenty seconds is bracketed at 19.9 and 20.1; before it the caller must
        // have heard nothing.
        Step(19.9);
        EXPECT_TRUE(shell->loading);
        EXPECT_EQ(outcome.calls, 0);
        Step(0.2);
        EXPECT_FALSE(shell->loading);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.result, false);
        EXPECT_EQ(Manager().adUnitId(ViewType::RewardBasedVideoAd), "") << "cancelled";
        HouseAds::Reset();
    }
}

TEST_F(AdManagerTest, ASecondShowStopsTheFirstWaitWhoseCallerNeverHearsBack) {
    shell->InitAdManager();
    HouseAds::SetNextVideoEnd(VideoEnd::Watched);
    Outcome first, second;
    shell->ShowRewardBasedVideo(first.Callback());
    // Too short for the video to load, so the first call is still waiting when the second replaces
    // it.
    Step(0.2);
    shell->ShowRewardBasedVideo(second.Callback());
    // Covers the whole course: at most 0.6 seconds to load, 5 to the reward and 1 until the report
    // make 6.6. The first caller is not even told false.
    Step(8.0);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.result, true);
}

// The outcome is reported a second after the video's reward or its close; a reward counts
// even while the video is still on the screen.
TEST_F(AdManagerTest, AVideoReportsOneSecondAfterItsRewardOrItsClose) {
    const struct {
        const char* name;
        std::optional<VideoEnd> scripted;
        bool rewarded;
        double endsAt;  // the reward or the close, from the show
        bool stillShown;
        const char* logged;
    } cases[] = {
        {"watched", VideoEnd::Watched, true, 5.0, false, "ShowRewardBasedVideo Rewarded"},
        {"closed early", VideoEnd::ClosedEarly, false, 2.5, false, "ShowRewardBasedVideo Closed"},
        {"watched, left on screen", std::nullopt, true, 5.0, true, "ShowRewardBasedVideo Rewarded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell->InitAdManager();
        shell->RequestRewardAd();
        Step(0.6);
        HouseAds::SetNextVideoEnd(c.scripted);
        Outcome outcome;
        shell->ShowRewardBasedVideo(outcome.Callback());
        EXPECT_FALSE(shell->loading) << "a loaded video needs no overlay";
        double shownAt = -1.0;
        // Stops at the first report. The slowest case needs about 6 seconds, so nine leave room
        // and still end the loop if no report comes.
        for (int frame = 0; frame < 9 * 60 && outcome.calls == 0; ++frame) {
            platform::testing::StepFrame();
            if (shownAt < 0 && VideoShowing()) {
                shownAt = platform::Time::UnscaledTime();
                EXPECT_FLOAT_EQ(MusicVolume(), 0.0f) << "the music is silent while it plays";
            }
        }
        ASSERT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.result, c.rewarded);
        // Watched should report 6.0 seconds after the show and closed early 3.5. Two frames of
        // slack cover the frame in which the show was noticed and the one in which the report fell
        // due.
        EXPECT_NEAR(outcome.at - shownAt, c.endsAt + 1.0, 2.0 / 60);
        EXPECT_EQ(VideoShowing(), c.stillShown);
        // Holds for the video left on the screen as well: the music returns with the report, not
        // with the close.
        EXPECT_FLOAT_EQ(MusicVolume(), 1.0f);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(AdManager::IsLoadedRewardBasedVideo());
        EXPECT_EQ(Manager().adUnitId(ViewType::RewardBasedVideoAd), "");
        // Each case needs a fresh scene. The reset destroys the shell, so a new one is made, and
        // the log is cleared because the first and third cases look for the same line.
        platform::Scene::Reset();
        HouseAds::Reset();
        log.Clear();
        SoundManager::Init(*device);
        shell = platform::GameObject::Create("Shell")->AddComponent<TestShell>();
    }
}

// Decided: a shown video that reports nothing is given up after its length and thirty
// seconds; the caller hears false and the music comes back.
TEST_F(AdManagerTest, AVideoThatReportsNothingEndsWithFalse) {
    shell->InitAdManager();
    shell->RequestRewardAd();
    Step(0.6);
    HouseAds::SetNextVideoEnd(VideoEnd::Silent);
    Outcome outcome;
    shell->ShowRewardBasedVideo(outcome.Callback());
    const double shown = platform::Time::UnscaledTime();
    // With a grace of 30 seconds this stops at 34.8, just before the wait gives up at 35. The next
    // step reaches 36.3, past the report due one second later at 36.
    Step(5.0 + AdManager::REWARD_RESPONSE_GRACE - 0.2);
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    Step(1.5);
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result, false);
    EXPECT_NEAR(outcome.at - shown, 5.0 + AdManager::REWARD_RESPONSE_GRACE + 1.0, 3.0 / 60);
    EXPECT_FLOAT_EQ(MusicVolume(), 1.0f);
    EXPECT_TRUE(log.Has(platform::LogType::Warning,
                        "Ads: the rewarded video reported nothing; it counts as not watched"));
    EXPECT_EQ(Manager().adUnitId(ViewType::RewardBasedVideoAd), "");
}

TEST_F(AdManagerTest, WithTheAdsOffNoVideoEverLoads) {
    platform::AdSettings settings;
    settings.enabled = false;
    // Switched off before InitAdManager, so the interstitial requested there must stay unloaded as
    // well. One second is longer than a house ad needs to load.
    HouseAds::Configure(settings);
    EXPECT_FALSE(AdManager::IsEnabled());
    shell->InitAdManager();
    shell->RequestRewardAd();
    Step(1.0);
    EXPECT_FALSE(AdManager::IsLoadedRewardBasedVideo());
    EXPECT_FALSE(AdManager::IsLoadedInterstitial(STAGE_CLEAR));
}

}  // namespace
}  // namespace App
