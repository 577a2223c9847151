/*
 * Plays the rewarded video from load to close and checks which events it reports, when, and on
 * which thread. The video is a single shared object, so the fixture hangs its handlers on that
 * instance and each test steps the clock to move it on. A script may decide the fill of the loads
 * and the end of the next video; without one, the ending depends on the player's taps.
 */
#include "platform/services/ads/reward_based_video_ad.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "ads_fixture.h"
#include "platform/services/ads/ad_event_thread.h"
#include "platform/services/ads/video_player.h"

namespace platform {
namespace {

using ads_test::AdsFixture;
using ads_test::EventLog;
using Names = std::vector<std::string>;

class RewardedVideoTest : public AdsFixture {
protected:
    // The handlers capture this fixture but hang on an object that outlives it, so they must be
    // gone before the fixture is. HouseAds::Reset clears them, as the last test shows.
    RewardedVideoTest() : video(RewardBasedVideoAd::Instance()) {
        video.OnAdLoaded.Add([this] { log.Add("loaded"); });
        video.OnAdFailedToLoad.Add([this](const std::string& e) { log.Add("failed: " + e); });
        video.OnAdRewarded.Add([this](const RewardBasedVideoAd::Reward&) { log.Add("rewarded"); });
        video.OnAdClosed.Add([this] { log.Add("closed"); });
    }
    // A loaded video, its load's event taken off the log.
    void Load() {
        video.LoadAd({}, "house_reward");
        Step(0.6);
        ASSERT_EQ(log.names, Names{"loaded"});
        // A fresh log lets a test compare the whole list of events from Show onwards.
        log = {};
    }

    RewardBasedVideoAd& video;
    EventLog log;
};

TEST_F(RewardedVideoTest, ItsEventsComeOnTheEventThreadWithinTheFrameThatRaisedThem) {
    video.LoadAd({}, "house_reward");
    Step(0.6);
    ASSERT_EQ(log.names, Names{"loaded"});
    // The handler ran on another thread, yet its entry is there as soon as Step returns, so the
    // tests read the log without waiting.
    EXPECT_NE(log.threads[0], std::this_thread::get_id());
    EXPECT_EQ(log.threads[0], AdEventThread::Id());
    EXPECT_TRUE(video.IsLoaded());
}

// Each row: who ends the 5-second video and when; what it reports, and when.
TEST_F(RewardedVideoTest, AShownVideoEndsAsThePlayerOrTheScriptDecides) {
    const struct {
        const char* name;
        std::optional<VideoEnd> scripted;
        double tapCloseAt;  // < 0: the player never taps
        Names events;
        // Seconds counted from Show, one for each entry of events. The silent row has none: its
        // video stays up until the tap at 7 and reports nothing even then.
        std::vector<double> at;
        bool stillShown;
        const char* outcome;
    } cases[] = {
        {"script: watched",
         VideoEnd::Watched,
         -1,
         {"rewarded", "closed"},
         {5.0, 5.0},
         false,
         "rewarded"},
        {"script: closed halfway", VideoEnd::ClosedEarly, -1, {"closed"}, {2.5}, false, "closed"},
        {"script: silent", VideoEnd::Silent, 7.0, {}, {}, false, "silent"},
        {"player closes early", std::nullopt, 2.0, {"closed"}, {2.0}, false, "closed"},
        {"player watches, then closes",
         std::nullopt,
         7.0,
         {"rewarded", "closed"},
         {5.0, 7.0},
         false,
         "rewarded"},
        {"player watches and stays", std::nullopt, -1, {"rewarded"}, {5.0}, true, "rewarded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        HouseAds::SetNextVideoEnd(c.scripted);
        const double start = Time::UnscaledTime();
        video.Show();
        EXPECT_EQ(HouseAds::nextVideoEnd(), std::nullopt) << "a script's end is for one video";
        ASSERT_NE(Find("HouseAds/HouseAdVideo"), nullptr);
        for (double t = 0; t < 8.0; t += 1.0 / 60) {
            // The clock moves in frames of 1/60, so the tap falls on the one frame within half a
            // frame of its time; for 2.0 that is frame 120. An exact comparison could miss it
            // through rounding.
            if (c.tapCloseAt >= 0 && std::abs(t - c.tapCloseAt) < 0.5 / 60)
                Click("HouseAdVideo/Screen/Close");
            Step(1.0 / 60);
        }
        EXPECT_EQ(log.names, c.events);
        // Bounded by both lists, so a missing event fails the comparison above without reading
        // past the end of the log here.
        for (size_t i = 0; i < c.at.size() && i < log.times.size(); ++i)
            EXPECT_NEAR(log.times[i] - start, c.at[i], 2.0 / 60) << log.names[i];
        EXPECT_EQ(Find("HouseAdVideo") != nullptr, c.stillShown);
        // The player who stayed still has the video up, and it must be closed before the checks of
        // the finished state. The outcome remains "rewarded" after that late close.
        if (c.stillShown) {
            Click("HouseAdVideo/Screen/Close");
            Step(1.0 / 60);
        }
        EXPECT_EQ(video.lastOutcome(), c.outcome);
        EXPECT_FALSE(video.IsLoaded()) << "shown once";
        log = {};
    }
}

TEST_F(RewardedVideoTest, TheCountdownShowsTheWholeSecondsLeft) {
    Load();
    video.Show();
    const GameObject* seconds = Find("HouseAdVideo/Screen/Timer/Seconds");
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(seconds->GetComponent<Text>()->text(), "5");
    Step(1.5);
    // The seconds left are rounded up: after 1.5 of 5 seconds 3.5 remain, shown as 4.
    EXPECT_EQ(seconds->GetComponent<Text>()->text(), "4");
    EXPECT_NEAR(video.player()->secondsLeft(), 3.5, 1.0 / 60);
    // Together with the step before, this makes 5.1 seconds, just past the end.
    Step(3.6);
    EXPECT_TRUE(video.player()->finished());
    EXPECT_EQ(seconds->GetComponent<Text>()->text(), "");
    EXPECT_NE(Find("HouseAdVideo/Screen/Timer/Earned"), nullptr) << "the tick replaces them";
}

TEST_F(RewardedVideoTest, NothingPlaysWithoutALoadAndAFailedLoadSaysWhy) {
    video.Show();
    EXPECT_EQ(Find("HouseAdVideo"), nullptr);
    HouseAds::SetFillOverride(false);
    video.LoadAd({}, "house_reward");
    Step(0.6);
    EXPECT_EQ(log.names, Names{"failed: no fill"});
    EXPECT_EQ(video.lastOutcome(), "failed");
    video.Show();
    EXPECT_EQ(Find("HouseAdVideo"), nullptr);
}

TEST_F(RewardedVideoTest, TheScriptsFillHoldsForEveryFollowingLoad) {
    HouseAds::SetFillOverride(false);
    // Unlike a scripted video end, which is used up by one Show, the forced answer stays until it
    // is changed.
    for (int i = 0; i < 3; ++i) {
        video.LoadAd({}, "house_reward");
        Step(0.6);
    }
    EXPECT_EQ(log.names, (Names{"failed: no fill", "failed: no fill", "failed: no fill"}));
    HouseAds::SetFillOverride(true);
    video.LoadAd({}, "house_reward");
    Step(0.6);
    EXPECT_EQ(log.names.back(), "loaded");
}

TEST_F(RewardedVideoTest, AResetLeavesAFreshObjectWithoutHandlers) {
    Load();
    video.Show();
    // The scene goes first, while the video is still playing, and the ads are reset after it. The
    // reference stays the same throughout, so the shared object is made fresh in place.
    Scene::Reset();
    HouseAds::Reset();
    EXPECT_EQ(video.state(), RewardBasedVideoAd::State::Idle);
    EXPECT_EQ(video.OnAdLoaded.count(), 0);
    EXPECT_EQ(video.lastOutcome(), "none");
}

}  // namespace
}  // namespace platform
