/*
 * Runs a full-window ad through load, show and close, one showing per load. LoadAd stores the
 * provider's answer, Tick turns it into Loaded or Failed when due, and Show builds the card from
 * the promotion picked at that moment. Closing the card leads back to Idle.
 */
#include "platform/services/ads/interstitial_ad.h"

#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/ads/ad_stage.h"
#include "platform/services/ads/house_ads.h"
#include "platform/services/ads/promo_card.h"
#include "platform/services/ads/promotion_catalog.h"

namespace platform {

InterstitialAd::InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {
    HouseAds::Register(this);
}

InterstitialAd::~InterstitialAd() {
    HouseAds::Unregister(this);
    if (card_ != nullptr) {
        // The card's close callback captures this ad, so it is cut before the card is removed.
        card_->Detach();
        AdStage::Remove(card_);
    }
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    if (state_ == State::Showing) {
        Log::Warning("Ads: interstitial '" + adUnitId_ + "' is on screen; its load is refused");
        return;
    }
    HouseAds::Stage();
    const HouseAds::Answer answer = HouseAds::Decide("interstitial", adUnitId_, request);
    fill_ = answer.fill;
    due_ = answer.due;
    error_ = answer.error;
    // Loading again gives up an ad that was already loaded: it can't show until the new answer
    // fills.
    state_ = State::Loading;
}

void InterstitialAd::Show() {
    // In any other state the call does nothing and raises no event.
    if (state_ != State::Loaded)
        return;
    state_ = State::Showing;
    card_ =
        PromoCard::Build(&HouseAds::Stage().gameObject(), PromoCard::Kind::Interstitial, promotion_,
                         HouseAds::Catalog(), HouseAds::LanguageTag(), [this] { OnCardClosed(); });
    AdEvent<>::Raise(OnAdOpening.Snapshot());
}

void InterstitialAd::Destroy() {
    if (card_ != nullptr) {
        card_->Detach();
        AdStage::Remove(card_);
        card_ = nullptr;
    }
    // Tick acts only on Loading, so this state is what drops a pending answer. OnAdClosed is not
    // raised for a card taken down here.
    state_ = State::Destroyed;
}

void InterstitialAd::Tick(double now) {
    if (state_ != State::Loading || now < due_)
        return;
    if (!fill_) {
        state_ = State::Failed;
        AdEvent<std::string>::Raise(OnAdFailedToLoad.Snapshot(), error_);
        return;
    }
    promotion_ = HouseAds::NextPromotion();
    // The state changes before the event, so a handler can call Show at once.
    state_ = State::Loaded;
    AdEvent<>::Raise(OnAdLoaded.Snapshot());
}

// An ad caught on screen goes back to Idle without OnAdClosed. One that is loaded stays loaded and
// can still show on a new stage.
void InterstitialAd::ViewsGone() {
    card_ = nullptr;
    if (state_ == State::Showing)
        state_ = State::Idle;
}

// Shown once: closed, it needs a new load. The handlers may destroy this ad.
void InterstitialAd::OnCardClosed() {
    card_ = nullptr;
    state_ = State::Idle;
    AdEvent<>::Raise(OnAdClosed.Snapshot());
}

const char* InterstitialAd::StateName() const {
    switch (state_) {
        case State::Idle:
            return "idle";
        case State::Loading:
            return "loading";
        case State::Loaded:
            return "loaded";
        case State::Showing:
            return "showing";
        case State::Failed:
            return "failed";
        case State::Destroyed:
            return "destroyed";
    }
    return "idle";
}

}  // namespace platform
