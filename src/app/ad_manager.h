#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_singleton.h"
#include "platform/services/ads/ad_position.h"
#include "platform/services/ads/ad_request.h"

namespace platform {
class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;
}  // namespace platform

namespace App {

// The ads SDK's side of the shell: one banner, a table of interstitials by unit id, the SDK's
// one rewarded-video object and which unit each kind is using. The SDK is the house-ads
// provider (platform/services/ads). Its rewarded-video events come on its event thread and
// only set the two fields the main thread polls; banner and interstitial events come on the
// main thread.
class AdManager : public platform::Component {
public:
    enum class ViewType {
        BannerView = 0,
        InterstitialAd = 1,
        NativeExpressAdView = 2,
        RewardBasedVideoAd = 3
    };
    enum class RewardStatus { None = 0, Rewarded = 1, Closed = 2 };
    using CALLBACK_VOID = std::function<void()>;
    using CALLBACK_BOOLEAN = std::function<void(bool result)>;
    using Gender = platform::AdRequest::Gender;

    static constexpr const char* OBJECT_NAME = "AdManager";
    static constexpr const char* ROUTINE_WAIT_REWARD = "Co_WaitRewardResponse";
    // After a reward or a close, the callback waits this long (game time).
    static constexpr float REWARD_REPORT_DELAY = 1.0f;
    // A banner that opens after it was closed is closed again this much later.
    static constexpr float BANNER_RECLOSE_DELAY = 1.0f;
    // A shown video that reports neither reward, close nor failure is given up this long (real
    // time) after its own length: the caller then hears false.
    static constexpr float REWARD_RESPONSE_GRACE = 30.0f;

    static AdManager* singleton() { return singleton_.get(); }
    // A rewarded video has finished loading and not been shown since.
    static bool IsLoadedRewardBasedVideo() { return isLoadedRewardBasedVideo_.load(); }
    static void SetLoadedRewardBasedVideo(bool loaded) { isLoadedRewardBasedVideo_.store(loaded); }
    // False when the ads are off for the run (`--ads off`): no video will ever load, and the
    // screens hide every offer that needs one.
    static bool IsEnabled();

    // Creates the manager (a scene object that lasts the run) if needed and keeps the
    // targeting values; the further identifiers of a phone SDK are accepted and ignored.
    static void Init(std::string testDevice, Gender gender, std::chrono::year_month_day birthday,
                     std::string keyword, std::initializer_list<std::string_view> furtherIds = {});
    static void RequestBanner(const std::string& adUnitId, platform::AdPosition position);
    static void CloseBanner();
    static bool IsLoadedInterstitial(const std::string& adsId);
    static void RequestInterstitial(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, CALLBACK_VOID callback);
    static void CloseInterstitial();
    static void RequestRewardBasedVideo(const std::string& adUnitId);
    static void CancelRewardBasedVideo();
    // Shows the loaded video and tells `callback` whether it paid.
    static void ShowRewardBasedVideo(CALLBACK_BOOLEAN callback);

    // The request every load carries: the targeting values and the two extras.
    platform::AdRequest CreateAdRequest() const;
    const std::string& adUnitId(ViewType type) const;
    RewardStatus rewardStatus() const { return _rewardStatus.load(); }
    const platform::BannerView* banner() const { return bannerView.get(); }
    bool HasInterstitial(const std::string& adUnitId) const;
    static const char* StatusName(RewardStatus status);
    // The dump's view of the manager, under "ads.game".
    nlohmann::json Describe() const;

    ~AdManager() override;

protected:
    void OnDestroy() override;

private:
    static bool IsAbsent(const std::string& adUnitId);
    platform::Routine Co_WaitRewardResponse(CALLBACK_BOOLEAN callback);
    void SubscribeBanner();
    void SubscribeRewardedVideo();
    void UnsubscribeRewardedVideo();
    void OnBannerLoaded();
    void OnBannerOpening();
    void OnBannerClosed();
    void OnInterstitialClosed();

    std::unique_ptr<platform::BannerView> bannerView;
    platform::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    std::map<std::string, std::unique_ptr<platform::InterstitialAd>> interstitialSet;
    std::map<std::string, CALLBACK_VOID> adUnitIdCallbackSet;
    std::map<ViewType, std::string> adUnitIdSet;
    std::string _testDevice;
    Gender _gender = Gender::Unknown;
    std::chrono::year_month_day _birthday{};
    std::string _keyword;
    // Written by the video's handlers on the provider's event thread.
    std::atomic<RewardStatus> _rewardStatus{RewardStatus::None};
    std::vector<int> videoTokens_;

    static inline platform::SceneSingleton<AdManager> singleton_;
    static inline std::atomic<bool> isLoadedRewardBasedVideo_{false};
};

}  // namespace App
