/*
 * Carries one docked banner from request to landing page. LoadAd only stores the provider's answer
 * and its due time; Tick delivers it later through Answer, and otherwise re-places the strip while
 * the banner is shown. The strip and the landing card live on the provider's stage and are held
 * here as plain pointers. RemoveViews takes them off the stage, while ViewsGone and
 * CloseLandingPage only forget objects that are already going.
 */
#include "platform/services/ads/banner_view.h"

#include <utility>

#include "platform/core/game_object.h"
#include "platform/services/ads/ad_stage.h"
#include "platform/services/ads/banner_placement.h"
#include "platform/services/ads/banner_strip.h"
#include "platform/services/ads/house_ads.h"
#include "platform/services/ads/promo_card.h"
#include "platform/services/ads/promotion_catalog.h"
#include "platform/ui/canvas_scaler.h"

namespace platform {

BannerView::BannerView(std::string adUnitId, AdPosition position)
    : adUnitId_(std::move(adUnitId)), position_(position) {
    HouseAds::Register(this);
}

BannerView::~BannerView() {
    HouseAds::Unregister(this);
    RemoveViews();
}

void BannerView::LoadAd(const AdRequest& request) {
    // The stage runs the provider's Tick each frame, so it has to exist before there is an answer
    // to deliver.
    HouseAds::Stage();
    const HouseAds::Answer answer = HouseAds::Decide("banner", adUnitId_, request);
    // One set of answer fields: a second load before the first is due replaces it, and a single
    // answer arrives.
    loading_ = true;
    fill_ = answer.fill;
    due_ = answer.due;
    error_ = answer.error;
    // A banner that is shown, hidden or destroyed keeps that state while the new request is out,
    // so a shown strip stays up until the answer.
    if (state_ != State::Destroyed && state_ != State::Shown && state_ != State::Hidden)
        state_ = State::Loading;
}

void BannerView::Show() {
    if (state_ == State::Hidden) {
        state_ = State::Shown;
        if (strip_ != nullptr)
            strip_->gameObject().SetActive(true);
    }
}

void BannerView::Hide() {
    if (state_ == State::Shown) {
        state_ = State::Hidden;
        if (strip_ != nullptr)
            strip_->gameObject().SetActive(false);
    }
}

// Leaves loading_ and the stored answer alone, so a later Tick still finds the load due.
void BannerView::Destroy() {
    ++destroyCount_;
    RemoveViews();
    state_ = State::Destroyed;
}

void BannerView::Tick(double now) {
    if (loading_ && now >= due_) {
        Answer();
        // The event handlers may have destroyed this banner, so no member is read after Answer.
        return;
    }
    if (strip_ != nullptr && state_ == State::Shown) {
        const CanvasScaler& scaler = CanvasScaler::Current();
        // Placement is worked out again each frame, so the strip follows a change of window size.
        strip_->Place(BannerPlacement::For(scaler.outputWidth(), scaler.outputHeight(), position_),
                      scaler);
    }
}

// The fill shows the banner at once, as a phone SDK's does, even on a banner destroyed while
// the request was out.
void BannerView::Answer() {
    // Cleared before the events, so a handler can call LoadAd again and its request stays pending.
    loading_ = false;
    if (!fill_) {
        if (state_ != State::Destroyed)
            state_ = State::Failed;
        AdEvent<std::string>::Raise(OnAdFailedToLoad.Snapshot(), error_);
        return;
    }
    promotion_ = HouseAds::NextPromotion();
    // A fill also brings back a hidden banner: Hide lasts only until the next one.
    state_ = State::Shown;
    ShowStrip();
    AdEvent<>::Raise(OnAdLoaded.Snapshot());
}

void BannerView::ShowStrip() {
    // A reload replaces the old strip and also takes down an open landing page, without raising
    // OnAdClosed.
    RemoveViews();
    AdStage& stage = HouseAds::Stage();
    strip_ = BannerStrip::Build(&stage.gameObject(), promotion_, HouseAds::LanguageTag(),
                                [this] { OpenLandingPage(); });
    const CanvasScaler& scaler = CanvasScaler::Current();
    strip_->Place(BannerPlacement::For(scaler.outputWidth(), scaler.outputHeight(), position_),
                  scaler);
}

void BannerView::RemoveViews() {
    if (strip_ != nullptr) {
        // The strip's callback captures this banner, so it is dropped before the strip is handed
        // over for removal.
        strip_->Detach();
        AdStage::Remove(strip_);
        strip_ = nullptr;
    }
    if (landing_ != nullptr) {
        landing_->Detach();
        AdStage::Remove(landing_);
        landing_ = nullptr;
    }
}

void BannerView::ViewsGone() {
    strip_ = nullptr;
    landing_ = nullptr;
}

void BannerView::OpenLandingPage() {
    // One page at a time: further taps do nothing while a page is open.
    if (landing_ != nullptr || strip_ == nullptr)
        return;
    landing_ = PromoCard::Build(&HouseAds::Stage().gameObject(), PromoCard::Kind::LandingPage,
                                promotion_, HouseAds::Catalog(), HouseAds::LanguageTag(),
                                [this] { CloseLandingPage(); });
    AdEvent<>::Raise(OnAdOpening.Snapshot());
}

// The handlers may destroy this banner: nothing of it is touched after them.
void BannerView::CloseLandingPage() {
    // PromoCard::Close has already destroyed the card's object, so the pointer is only forgotten.
    landing_ = nullptr;
    AdEvent<>::Raise(OnAdClosed.Snapshot());
}

const char* BannerView::StateName(State state) {
    switch (state) {
        case State::Idle:
            return "idle";
        case State::Loading:
            return "loading";
        case State::Shown:
            return "shown";
        case State::Hidden:
            return "hidden";
        case State::Failed:
            return "failed";
        case State::Destroyed:
            return "destroyed";
    }
    return "idle";
}

nlohmann::json BannerView::Describe() const {
    nlohmann::json out;
    out["state"] = StateName(state_);
    out["unit"] = adUnitId_;
    out["position"] = position_ == AdPosition::Top ? "top" : "bottom";
    out["loading"] = loading_;
    out["landingPage"] = landingPageOpen();
    if (strip_ != nullptr && state_ == State::Shown)
        out["placement"] = strip_->mode() == BannerPlacement::Mode::Band ? "band" : "margin";
    return out;
}

}  // namespace platform
