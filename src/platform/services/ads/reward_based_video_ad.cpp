/*
 * Runs one rewarded video at a time through a small state machine. LoadAd stores the house
 * provider's answer, Tick turns it into Loaded or Failed once its time has come, and Show builds a
 * VideoPlayer whose two callbacks lead back to OnFinished and OnClosed. State changes happen
 * directly in these methods, while the events go out through RaiseOnEventThread. After a showing
 * the state is Idle again, so another video needs another LoadAd.
 */
#include "platform/services/ads/reward_based_video_ad.h"

#include <memory>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/ads/ad_event_thread.h"
#include "platform/services/ads/ad_stage.h"
#include "platform/services/ads/house_ads.h"
#include "platform/services/ads/promotion_catalog.h"
#include "platform/services/ads/video_player.h"

namespace platform {
namespace {

// The provider's own reward; the game pays what its tables say.
constexpr const char* REWARD_TYPE = "house";

std::unique_ptr<RewardBasedVideoAd>& Slot() {
    static std::unique_ptr<RewardBasedVideoAd> slot;
    return slot;
}

}  // namespace

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    auto& slot = Slot();
    if (slot == nullptr)
        slot.reset(new RewardBasedVideoAd());
    return *slot;
}

RewardBasedVideoAd* RewardBasedVideoAd::IfCreated() {
    return Slot().get();
}

// The handlers are collected now and the arguments are copied into the task, so the task needs
// nothing from this object when it runs. The lambda is mutable because it moves its handlers out,
// which also means it can run only once.
template <typename... Args>
void RewardBasedVideoAd::RaiseOnEventThread(const AdEvent<Args...>& event, Args... args) {
    auto handlers = event.Snapshot();
    if (handlers.empty())
        return;
    AdEventThread::Run([handlers = std::move(handlers), args...]() mutable {
        AdEvent<Args...>::Raise(std::move(handlers), args...);
    });
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    if (state_ == State::Showing) {
        Log::Warning("Ads: a rewarded video is playing; the load for '" + adUnitId +
                     "' is refused");
        return;
    }
    HouseAds::Stage();
    const HouseAds::Answer answer = HouseAds::Decide("rewarded video", adUnitId, request);
    adUnitId_ = adUnitId;
    // The answer is only stored here; Tick acts on it when `due_` is reached. A second load
    // overwrites these fields, so the first one never raises an event.
    fill_ = answer.fill;
    due_ = answer.due;
    error_ = answer.error;
    state_ = State::Loading;
}

void RewardBasedVideoAd::Show() {
    if (state_ != State::Loaded)
        return;
    state_ = State::Showing;
    const std::optional<VideoEnd> scripted = HouseAds::TakeNextVideoEnd();
    // Silent holds back the reward and close events only; opening and started are still raised
    // below.
    silent_ = scripted == VideoEnd::Silent;
    // Build runs neither callback itself. They come at the earliest from the player's first update
    // or its close button, so `player_` is already set when they do.
    player_ =
        VideoPlayer::Build(&HouseAds::Stage().gameObject(), promotion_, HouseAds::Catalog(),
                           HouseAds::LanguageTag(), HouseAds::settings().videoSeconds, scripted,
                           {.onFinished = [this] { OnFinished(); },
                            .onClosed = [this](bool finished) { OnClosed(finished); }});
    RaiseOnEventThread(OnAdOpening);
    RaiseOnEventThread(OnAdStarted);
}

void RewardBasedVideoAd::Tick(double now) {
    if (state_ != State::Loading || now < due_)
        return;
    if (!fill_) {
        state_ = State::Failed;
        lastOutcome_ = "failed";
        RaiseOnEventThread(OnAdFailedToLoad, error_);
        return;
    }
    // Picked only for a load that fills, so a failed one does not use up a promotion.
    promotion_ = HouseAds::NextPromotion();
    state_ = State::Loaded;
    RaiseOnEventThread(OnAdLoaded);
}

// The state stays Showing, because the player remains on screen until it is closed.
void RewardBasedVideoAd::OnFinished() {
    if (silent_)
        return;
    RaiseOnEventThread(OnAdRewarded, Reward{REWARD_TYPE, 1.0});
}

void RewardBasedVideoAd::OnClosed(bool finished) {
    player_ = nullptr;
    state_ = State::Idle;
    if (silent_) {
        lastOutcome_ = "silent";
        return;
    }
    lastOutcome_ = finished ? "rewarded" : "closed";
    RaiseOnEventThread(OnAdClosed);
}

// The player object is already gone, so the pointer is only forgotten and no event is raised. A
// load in progress or a loaded video has no view and keeps its state.
void RewardBasedVideoAd::ViewsGone() {
    player_ = nullptr;
    if (state_ == State::Showing)
        state_ = State::Idle;
}

void RewardBasedVideoAd::Reset() {
    if (player_ != nullptr) {
        // Detach comes before the removal so that the player can no longer call OnClosed on an
        // object being reset.
        player_->Detach();
        AdStage::Remove(player_);
    }
    OnAdLoaded.Clear();
    OnAdFailedToLoad.Clear();
    OnAdOpening.Clear();
    OnAdStarted.Clear();
    OnAdRewarded.Clear();
    OnAdClosed.Clear();
    state_ = State::Idle;
    adUnitId_.clear();
    fill_ = false;
    due_ = 0.0;
    error_.clear();
    promotion_ = {};
    player_ = nullptr;
    silent_ = false;
    lastOutcome_ = "none";
}

nlohmann::json RewardBasedVideoAd::Describe() const {
    // Indexed by the State value, so the names must stay in the order of the enum.
    static constexpr const char* NAMES[] = {"idle", "loading", "loaded", "showing", "failed"};
    nlohmann::json out;
    out["state"] = NAMES[static_cast<int>(state_)];
    out["unit"] = adUnitId_;
    out["lastOutcome"] = lastOutcome_;
    if (player_ != nullptr) {
        out["secondsLeft"] = player_->secondsLeft();
        out["finished"] = player_->finished();
    }
    return out;
}

}  // namespace platform
