#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/ads/ad_event.h"
#include "platform/services/ads/ad_position.h"
#include "platform/services/ads/ad_request.h"
#include "platform/services/ads/promotion.h"

namespace platform {

class BannerStrip;
class PromoCard;

// A banner docked to the top or bottom edge of the window (a phone's smart banner: the whole
// width), shown as soon as it loads. Tapping it opens its landing page (OnAdOpening); closing
// the page brings the player back (OnAdClosed). Events come on the main thread.
//
// As with a phone SDK, Destroy does not recall a request already on the network: its fill
// still arrives, raises OnAdLoaded and shows the banner, so the holder must destroy it again.
class BannerView {
public:
    enum class State { Idle, Loading, Shown, Hidden, Failed, Destroyed };

    BannerView(std::string adUnitId, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    AdEvent<> OnAdLoaded;
    AdEvent<std::string> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    AdPosition position() const { return position_; }
    State state() const { return state_; }
    bool IsShown() const { return state_ == State::Shown; }
    bool loading() const { return loading_; }
    bool landingPageOpen() const { return landing_ != nullptr; }
    // The strip's object while it is on the stage.
    const BannerStrip* strip() const { return strip_; }
    int destroyCount() const { return destroyCount_; }
    static const char* StateName(State state);
    nlohmann::json Describe() const;

    // Run by the provider: a due load answers, the strip keeps its place.
    void Tick(double now);
    // The stage went with its scene: the views are gone.
    void ViewsGone();

private:
    void Answer();
    void ShowStrip();
    void RemoveViews();
    void OpenLandingPage();
    void CloseLandingPage();

    std::string adUnitId_;
    AdPosition position_;
    State state_ = State::Idle;
    bool loading_ = false;
    bool fill_ = false;
    double due_ = 0.0;
    std::string error_;
    Promotion promotion_;
    BannerStrip* strip_ = nullptr;
    PromoCard* landing_ = nullptr;
    int destroyCount_ = 0;
};

}  // namespace platform
