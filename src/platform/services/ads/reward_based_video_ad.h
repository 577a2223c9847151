#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/ads/ad_event.h"
#include "platform/services/ads/ad_request.h"
#include "platform/services/ads/promotion.h"

namespace platform {

class VideoPlayer;

// The provider's one rewarded-video object, as a phone SDK has it: load a video for a unit,
// show it, and hear whether the player watched it to the end (OnAdRewarded, then OnAdClosed
// when the player closes it) or closed it early (OnAdClosed alone). Its events are raised on
// the provider's event thread (AdEventThread): handlers may only set what the main thread
// polls.
class RewardBasedVideoAd {
public:
    enum class State { Idle, Loading, Loaded, Showing, Failed };
    struct Reward {
        std::string type;
        double amount = 0.0;
    };

    static RewardBasedVideoAd& Instance();
    // The object once something asked for it; null before.
    static RewardBasedVideoAd* IfCreated();

    AdEvent<> OnAdLoaded;
    AdEvent<std::string> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdStarted;
    AdEvent<Reward> OnAdRewarded;
    AdEvent<> OnAdClosed;

    // A new load replaces one in flight; while a video plays it is refused (logged).
    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const { return state_ == State::Loaded; }
    // Plays the loaded video; nothing without one.
    void Show();

    State state() const { return state_; }
    const std::string& adUnitId() const { return adUnitId_; }
    // The last shown or failed video: "rewarded", "closed", "failed", "silent" or "none".
    const std::string& lastOutcome() const { return lastOutcome_; }
    const VideoPlayer* player() const { return player_; }
    nlohmann::json Describe() const;

    void Tick(double now);
    void ViewsGone();
    // Back to a fresh process's object: idle, no handlers.
    void Reset();

private:
    RewardBasedVideoAd() = default;
    template <typename... Args>
    static void RaiseOnEventThread(const AdEvent<Args...>& event, Args... args);
    void OnFinished();
    void OnClosed(bool finished);

    State state_ = State::Idle;
    std::string adUnitId_;
    bool fill_ = false;
    double due_ = 0.0;
    std::string error_;
    Promotion promotion_;
    VideoPlayer* player_ = nullptr;
    // This showing reports nothing (a test's stand-in for a broken SDK).
    bool silent_ = false;
    std::string lastOutcome_ = "none";
};

}  // namespace platform
