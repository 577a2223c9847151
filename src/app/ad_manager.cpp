/*
 * Requests, shows and closes banner, interstitial and rewarded-video ads through one manager
 * object, which Init creates and the static calls reach through singleton_. Until Init has run,
 * those calls load and show nothing. adUnitIdSet holds one slot per kind of ad: a non-empty id
 * marks the kind as in use and turns further banner, rewarded-video or interstitial-show calls
 * away until the slot is emptied. Closing a banner or interstitial leads from the SDK's event back
 * into a new request for the same unit. A rewarded video instead reports through atomics, which a
 * coroutine polls each frame before it answers the caller.
 */
#include "app/ad_manager.h"

#include <fmt/format.h>

#include <utility>

#include "app/app_common.h"
#include "app/sound_manager.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/time.h"
#include "platform/services/ads/banner_view.h"
#include "platform/services/ads/house_ads.h"
#include "platform/services/ads/interstitial_ad.h"
#include "platform/services/ads/reward_based_video_ad.h"
#include "player/ext/extension_method.h"

namespace App {
namespace {

using platform::AdPosition;

// A fresh process has no video loaded.
[[maybe_unused]] const bool registered =
    platform::ResetRegistry::Add(platform::ResetRegistry::Stage::Game, "AdManager",
                                 [] { AdManager::SetLoadedRewardBasedVideo(false); });

void HideLoading() {
    if (AppCommon* root = AppCommon::instance())
        root->HideLoading();
}

}  // namespace

// OnDestroy makes the same Release call, so it runs twice when both run.
AdManager::~AdManager() {
    singleton_.Release(this);
}

bool AdManager::IsEnabled() {
    return platform::HouseAds::settings().enabled;
}

bool AdManager::IsAbsent(const std::string& adUnitId) {
    return VelkUtil::ExtensionMethod::IsNullOrEmpty(adUnitId);
}

void AdManager::Init(std::string testDevice, Gender gender, std::chrono::year_month_day birthday,
                     std::string keyword, std::initializer_list<std::string_view> /*furtherIds*/) {
    // A later Init finds the manager in place and replaces just the targeting values, which the
    // next load then picks up.
    if (singleton_ == nullptr) {
        auto* manager = platform::GameObject::Create(OBJECT_NAME)->AddComponent<AdManager>();
        for (ViewType type : {ViewType::BannerView, ViewType::InterstitialAd,
                              ViewType::NativeExpressAdView, ViewType::RewardBasedVideoAd})
            manager->adUnitIdSet[type] = "";
        singleton_.Claim(manager);
        // The dump looks the manager up at each call instead of capturing it, so it yields an
        // empty object once the manager is gone.
        platform::AutomationRegistry::RegisterDump("ads", [] {
            return singleton_ != nullptr ? singleton_->Describe() : nlohmann::json::object();
        });
    }
    AdManager& m = *singleton_;
    m._testDevice = std::move(testDevice);
    m._gender = gender;
    m._birthday = birthday;
    m._keyword = std::move(keyword);
}

// Built afresh for each load from the fields Init stored, so a request never carries values older
// than the last Init.
platform::AdRequest AdManager::CreateAdRequest() const {
    platform::AdRequest request;
    request.testDevices = {_testDevice};
    request.keywords = {_keyword};
    request.gender = _gender;
    request.birthday = _birthday;
    request.tagForChildDirectedTreatment = false;
    request.extras = {{"color_bg", "9B30FF"}, {"npa", "1"}};
    return request;
}

const std::string& AdManager::adUnitId(ViewType type) const {
    // A kind without an entry yields a reference to this static string, as the const method cannot
    // insert one with operator[].
    static const std::string none;
    auto it = adUnitIdSet.find(type);
    return it != adUnitIdSet.end() ? it->second : none;
}

bool AdManager::HasInterstitial(const std::string& adUnitId) const {
    return interstitialSet.contains(adUnitId);
}

// The shared video object is detached first, since its handlers capture this manager. The banner
// and the interstitials are owned here and go with the manager.
void AdManager::OnDestroy() {
    UnsubscribeRewardedVideo();
    bannerView.reset();
    interstitialSet.clear();
    singleton_.Release(this);
}

// ----------------------------------------------------------------------------- banner

void AdManager::RequestBanner(const std::string& adUnitId, AdPosition position) {
    // With a banner for unit "a" in use, a request for "b" is ignored until CloseBanner empties
    // the slot.
    if (singleton_ == nullptr || !singleton_->adUnitIdSet[ViewType::BannerView].empty())
        return;
    AdManager& m = *singleton_;
    m.adUnitIdSet[ViewType::BannerView] = adUnitId;
    m.bannerView = std::make_unique<platform::BannerView>(adUnitId, position);
    m.SubscribeBanner();
    m.bannerView->LoadAd(m.CreateAdRequest());
}

void AdManager::SubscribeBanner() {
    bannerView->OnAdLoaded.Add([this] { OnBannerLoaded(); });
    bannerView->OnAdOpening.Add([this] { OnBannerOpening(); });
    bannerView->OnAdClosed.Add([this] { OnBannerClosed(); });
}

// The player is back from the landing page: the banner returns, at the bottom.
void AdManager::OnBannerClosed() {
    // A copy taken before CloseBanner, which empties the slot that the new request needs both free
    // and named.
    const std::string id = adUnitIdSet[ViewType::BannerView];
    CloseBanner();
    if (!id.empty())
        RequestBanner(id, AdPosition::Bottom);
}

// Closed while it was loading: its fill has come all the same.
void AdManager::OnBannerLoaded() {
    if (adUnitIdSet[ViewType::BannerView].empty())
        CloseBanner();
}

void AdManager::OnBannerOpening() {
    // An empty slot means CloseBanner has already run for the banner that is now opening.
    if (adUnitIdSet[ViewType::BannerView].empty())
        AppCommon::DelayCall([] { CloseBanner(); }, BANNER_RECLOSE_DELAY);
}

// Empties the slot but keeps the banner object, so a late load or opening event still finds its
// handlers. May be called repeatedly; the next RequestBanner replaces the object.
void AdManager::CloseBanner() {
    if (singleton_ == nullptr)
        return;
    AdManager& m = *singleton_;
    if (m.bannerView != nullptr) {
        m.bannerView->Hide();
        m.bannerView->Destroy();
    }
    m.adUnitIdSet[ViewType::BannerView] = "";
}

// ----------------------------------------------------------------------------- interstitial

bool AdManager::IsLoadedInterstitial(const std::string& adsId) {
    if (singleton_ == nullptr)
        return false;
    // Uses find because operator[] would insert a null interstitial for an unknown id, and the
    // next line would then dereference it.
    auto it = singleton_->interstitialSet.find(adsId);
    return it != singleton_->interstitialSet.end() && it->second->IsLoaded();
}

// The close handler is subscribed once, when the unit's interstitial is made: a handler added
// at every request would run once per request at the next close.
void AdManager::RequestInterstitial(const std::string& adUnitId) {
    if (IsAbsent(adUnitId) || singleton_ == nullptr)
        return;
    AdManager& m = *singleton_;
    // The first request for a unit inserts a null pointer here, which the branch below fills. Two
    // requests for "a" thus give one object and two LoadAd calls.
    auto& interstitial = m.interstitialSet[adUnitId];
    if (interstitial == nullptr) {
        interstitial = std::make_unique<platform::InterstitialAd>(adUnitId);
        interstitial->OnAdClosed.Add([&m] { m.OnInterstitialClosed(); });
    }
    interstitial->LoadAd(m.CreateAdRequest());
}

// One interstitial shows at a time. A call that is refused, because another is in use or this unit
// is not loaded, returns without running or storing the callback.
void AdManager::ShowInterstitial(const std::string& adUnitId, CALLBACK_VOID callback) {
    if (singleton_ == nullptr)
        return;
    AdManager& m = *singleton_;
    if (!m.adUnitIdSet[ViewType::InterstitialAd].empty() || !IsLoadedInterstitial(adUnitId))
        return;
    // Set before Show, because the close handler learns from this slot which unit to close and
    // load again.
    m.adUnitIdSet[ViewType::InterstitialAd] = adUnitId;
    m.interstitialSet[adUnitId]->Show();
    if (callback)
        m.adUnitIdCallbackSet[adUnitId] = std::move(callback);
}

// Loaded again at once for the next stage clear.
void AdManager::OnInterstitialClosed() {
    // A copy, since CloseInterstitial empties the slot before the reload needs the id.
    const std::string id = adUnitIdSet[ViewType::InterstitialAd];
    CloseInterstitial();
    RequestInterstitial(id);
}

void AdManager::CloseInterstitial() {
    if (singleton_ == nullptr)
        return;
    AdManager& m = *singleton_;
    const std::string id = m.adUnitIdSet[ViewType::InterstitialAd];
    auto it = m.interstitialSet.find(id);
    // With nothing showing, the id is empty and matches no unit, because RequestInterstitial turns
    // empty ids away.
    if (it == m.interstitialSet.end())
        return;
    it->second->Destroy();
    auto callback = m.adUnitIdCallbackSet.find(id);
    if (callback != m.adUnitIdCallbackSet.end() && callback->second) {
        // A copy: the callback may store a new one for the unit.
        CALLBACK_VOID run = callback->second;
        run();
    }
    // Emptied after the callback, so a ShowInterstitial made inside the callback is still refused.
    m.adUnitIdSet[ViewType::InterstitialAd] = "";
}

// ----------------------------------------------------------------------------- rewarded video

void AdManager::RequestRewardBasedVideo(const std::string& adUnitId) {
    // Checked before the manager, so losing the network clears the loaded flag even when no
    // manager exists.
    if (!platform::HouseAds::IsNetworkReachable()) {
        SetLoadedRewardBasedVideo(false);
        return;
    }
    if (singleton_ == nullptr || !singleton_->adUnitIdSet[ViewType::RewardBasedVideoAd].empty())
        return;
    AdManager& m = *singleton_;
    // The pointer doubles as the mark that the handlers are subscribed, so repeated requests add
    // them once.
    if (m.rewardBasedVideo == nullptr) {
        m.rewardBasedVideo = &platform::RewardBasedVideoAd::Instance();
        m.SubscribeRewardedVideo();
    }
    // Cleared before LoadAd: the loaded event arrives on another thread, and a reset after the
    // call could wipe out its true.
    SetLoadedRewardBasedVideo(false);
    m.adUnitIdSet[ViewType::RewardBasedVideoAd] = adUnitId;
    m.rewardBasedVideo->LoadAd(m.CreateAdRequest(), adUnitId);
}

// These run on the provider's event thread: they set only the two atomics.
void AdManager::SubscribeRewardedVideo() {
    // Closed replaces None and nothing else. A reward followed by a close finds Rewarded, the
    // exchange fails and Rewarded stays. The expected value is a fresh local each time because a
    // failed exchange overwrites it.
    auto closeIfNone = [this] {
        RewardStatus none = RewardStatus::None;
        _rewardStatus.compare_exchange_strong(none, RewardStatus::Closed);
    };
    // The order of these four tokens is a contract with UnsubscribeRewardedVideo, which removes
    // them by index.
    videoTokens_ = {
        rewardBasedVideo->OnAdRewarded.Add([this](const platform::RewardBasedVideoAd::Reward&) {
            // An unconditional store, so a reward that arrives after the close still replaces
            // Closed.
            _rewardStatus.store(RewardStatus::Rewarded);
        }),
        rewardBasedVideo->OnAdClosed.Add(closeIfNone),
        rewardBasedVideo->OnAdFailedToLoad.Add(
            [closeIfNone](const std::string&) { closeIfNone(); }),
        rewardBasedVideo->OnAdLoaded.Add([] { SetLoadedRewardBasedVideo(true); }),
    };
}

// The SDK's object outlives the manager: its handlers must not.
void AdManager::UnsubscribeRewardedVideo() {
    if (rewardBasedVideo == nullptr || videoTokens_.size() != 4)
        return;
    rewardBasedVideo->OnAdRewarded.Remove(videoTokens_[0]);
    rewardBasedVideo->OnAdClosed.Remove(videoTokens_[1]);
    rewardBasedVideo->OnAdFailedToLoad.Remove(videoTokens_[2]);
    rewardBasedVideo->OnAdLoaded.Remove(videoTokens_[3]);
    videoTokens_.clear();
    rewardBasedVideo = nullptr;
}

// Frees the slot so that the next RequestRewardBasedVideo is accepted instead of being ignored.
void AdManager::CancelRewardBasedVideo() {
    SetLoadedRewardBasedVideo(false);
    if (singleton_ != nullptr)
        singleton_->adUnitIdSet[ViewType::RewardBasedVideoAd] = "";
}

// Without a manager nothing can play: the caller hears false at once rather than never.
void AdManager::ShowRewardBasedVideo(CALLBACK_BOOLEAN callback) {
    platform::Log::Info("ShowRewardBasedVideo");
    AdManager* m = singleton_.get();
    // Asks the SDK object itself whether a video is ready, not the loaded flag.
    if (m != nullptr && m->rewardBasedVideo != nullptr && m->rewardBasedVideo->IsLoaded()) {
        m->StartRoutine(m->Co_WaitRewardResponse(std::move(callback)), ROUTINE_WAIT_REWARD);
    } else if (callback) {
        callback(false);
    }
}

// Runs as a coroutine on the main thread: mutes the music, shows the video, polls the status once
// a frame, then restores the sound and answers the callback.
platform::Routine AdManager::Co_WaitRewardResponse(CALLBACK_BOOLEAN callback) {
    HideLoading();
    SoundManager::SetBgmVolume(0.0f);
    // Reset before Show, since a failed load or an earlier video may have left Closed or Rewarded,
    // which would end the wait at once.
    _rewardStatus.store(RewardStatus::None);
    rewardBasedVideo->Show();
    // Unscaled time keeps the limit running when game time is slowed or stopped. With videoSeconds
    // at 15, the wait ends 15 + 30 = 45 seconds after Show.
    const double giveUp = platform::Time::UnscaledTime() +
                          platform::HouseAds::settings().videoSeconds + REWARD_RESPONSE_GRACE;
    while (_rewardStatus.load() == RewardStatus::None) {
        if (platform::Time::UnscaledTime() >= giveUp) {
            platform::Log::Warning(
                "Ads: the rewarded video reported nothing; it counts as "
                "not watched");
            // The status is still None here, so unless a reward arrives during the delay below,
            // the callback gets false.
            break;
        }
        co_await platform::NextFrame();
    }
    co_await platform::WaitForSeconds(REWARD_REPORT_DELAY);
    // Read after the delay, not when the loop ends: a close that is followed by its reward within
    // that second still counts as Rewarded.
    const RewardStatus status = _rewardStatus.load();
    platform::Log::Info(fmt::format("ShowRewardBasedVideo {}", StatusName(status)));
    // Cleared before the callback, so code in it that checks for a loaded video does not count the
    // one just played.
    SetLoadedRewardBasedVideo(false);
    SoundManager::SetBgmVolume(1.0f);
    if (callback)
        callback(status == RewardStatus::Rewarded);
    // The slot is freed last, so a new request is accepted from here on, not from inside the
    // callback.
    adUnitIdSet[ViewType::RewardBasedVideoAd] = "";
}

const char* AdManager::StatusName(RewardStatus status) {
    switch (status) {
        case RewardStatus::None:
            return "None";
        case RewardStatus::Rewarded:
            return "Rewarded";
        case RewardStatus::Closed:
            return "Closed";
    }
    // Reached just for a value outside the enumerators, which the switch does not catch.
    return "None";
}

nlohmann::json AdManager::Describe() const {
    nlohmann::json out;
    out["loaded"] = IsLoadedRewardBasedVideo();
    out["rewardStatus"] = StatusName(rewardStatus());
    out["banner"] = adUnitId(ViewType::BannerView);
    out["interstitial"] = adUnitId(ViewType::InterstitialAd);
    out["rewarded"] = adUnitId(ViewType::RewardBasedVideoAd);
    // Starts as an explicit array so that a manager without interstitials dumps an empty list, not
    // null.
    nlohmann::json units = nlohmann::json::array();
    // Lists each unit requested so far, whether or not its ad is loaded.
    for (const auto& [id, interstitial] : interstitialSet)
        units.push_back(id);
    out["interstitialUnits"] = std::move(units);
    return out;
}

}  // namespace App
