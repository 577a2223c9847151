#pragma once

#include <string>

#include "platform/services/ads/ad_event.h"
#include "platform/services/ads/ad_request.h"
#include "platform/services/ads/promotion.h"

namespace platform {

class PromoCard;

// A full-window ad for one unit: loaded, then shown once over the game until the player closes
// it (OnAdClosed). Events come on the main thread.
class InterstitialAd {
public:
    enum class State { Idle, Loading, Loaded, Showing, Failed, Destroyed };

    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    AdEvent<> OnAdLoaded;
    AdEvent<std::string> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;

    // A load while the ad is on screen is refused (logged).
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return state_ == State::Loaded; }
    void Show();
    // Takes it off the screen and drops a load in flight.
    void Destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    State state() const { return state_; }
    bool IsShowing() const { return state_ == State::Showing; }
    const char* StateName() const;

    void Tick(double now);
    void ViewsGone();

private:
    void OnCardClosed();

    std::string adUnitId_;
    State state_ = State::Idle;
    bool fill_ = false;
    double due_ = 0.0;
    std::string error_;
    Promotion promotion_;
    PromoCard* card_ = nullptr;
};

}  // namespace platform
