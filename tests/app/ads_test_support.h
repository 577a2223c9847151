#pragma once

#include <string>

#include "app/ad_manager.h"
#include "app/app_common.h"
#include "platform/core/frame_stepper.h"
#include "platform/services/ads/ad_settings.h"
#include "platform/services/ads/house_ads.h"
#include "platform/services/ads/video_end.h"

// A rewarded video for screen tests, through the real manager and the real provider, with the
// provider's own timing taken out: every load answers on the next frame and a shown video
// lasts no time. What is left is the shell's and the manager's own waiting (a frame before the
// show, a second before the report), which FinishVideo steps through.
namespace ads_test {

constexpr const char* REWARD_UNIT = "house_reward";

inline void InstantProvider() {
    platform::AdSettings settings;
    settings.latency = 0.0;
    settings.videoSeconds = 0.0;
    platform::HouseAds::Configure(settings);
}

// The run's ads off, as `--ads off` sets them.
inline void AdsOff() {
    platform::AdSettings settings;
    settings.enabled = false;
    platform::HouseAds::Configure(settings);
}

// The manager as the shell sets it up, once.
inline void EnsureManager() {
    if (App::AdManager::singleton() == nullptr)
        App::AdManager::Init(App::AppCommon::AD_TEST_DEVICE, App::AdManager::Gender::Unknown,
                             App::AppCommon::AD_BIRTHDAY, App::AppCommon::AD_KEYWORD);
}

// A loaded video; the next one shown ends as `end` says (watched to its reward by default).
inline void LoadVideo(platform::VideoEnd end = platform::VideoEnd::Watched) {
    InstantProvider();
    EnsureManager();
    platform::HouseAds::SetNextVideoEnd(end);
    App::AdManager::RequestRewardBasedVideo(REWARD_UNIT);
    platform::testing::StepFrame();
}

// Long enough for a shown video's outcome to reach its caller.
inline void FinishVideo() {
    platform::testing::StepFrames(75);
}

}  // namespace ads_test
