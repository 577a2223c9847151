/*
 * Decides at request time whether and when each ad load fills, and keeps the shared state behind
 * it. Ads register on construction, store the answer Decide gives them and deliver it themselves
 * once Tick passes them a time at or beyond its due time. The stage and the catalog are made on
 * first use and shared by the ads. StageGone tells the ads to forget their views, and Reset puts
 * everything but the ad lists back to its defaults.
 */
#include "platform/services/ads/house_ads.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/time.h"
#include "platform/services/ads/ad_stage.h"
#include "platform/services/ads/banner_placement.h"
#include "platform/services/ads/banner_view.h"
#include "platform/services/ads/interstitial_ad.h"
#include "platform/services/ads/promotion_catalog.h"
#include "platform/services/ads/reward_based_video_ad.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

// The provider's own draws, the same in every run.
constexpr std::uint32_t FILL_SEED = 0x4D56u;

// Everything the provider can change sits here, so Reset can replace it in one assignment. The ad
// lists don't own their ads; each ad adds and removes itself.
struct State {
    AdSettings settings;
    std::optional<bool> fillOverride;
    std::optional<VideoEnd> nextVideoEnd;
    std::mt19937 rng{FILL_SEED};
    std::optional<AdRequest> lastRequest;
    int requests = 0;
    AdStage* stage = nullptr;
    std::optional<PromotionCatalog> catalog;
    int nextPromotion = 0;
    std::vector<BannerView*> banners;
    std::vector<InterstitialAd*> interstitials;
    bool ruleInstalled = false;
};

State& TheState() {
    // Built on the first call, so static initialisers in other source files can use it whatever
    // order they run in.
    static State state;
    return state;
}

// Initialising this constant is what registers Reset at program start; its value is never read.
[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "HouseAds", &HouseAds::Reset);

// Compares addresses without following them, so it may be asked about an ad that is already
// destroyed.
template <typename T>
bool Holds(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

const char* VideoEndName(const std::optional<VideoEnd>& end) {
    if (!end)
        return "player";
    switch (*end) {
        case VideoEnd::Watched:
            return "reward";
        case VideoEnd::ClosedEarly:
            return "close";
        case VideoEnd::Silent:
            return "silent";
    }
    return "player";
}

nlohmann::json RequestJson(const AdRequest& request) {
    nlohmann::json out;
    out["testDevices"] = request.testDevices;
    out["keywords"] = request.keywords;
    out["gender"] = request.gender == AdRequest::Gender::Male     ? "male"
                    : request.gender == AdRequest::Gender::Female ? "female"
                                                                  : "unknown";
    // A birthday that is no real date, such as 30 February, is left out. A valid one is padded, so
    // 7 March 2001 gives "2001-03-07".
    if (request.birthday && request.birthday->ok()) {
        const auto& d = *request.birthday;
        out["birthday"] =
            fmt::format("{:04}-{:02}-{:02}", static_cast<int>(d.year()),
                        static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    }
    if (request.tagForChildDirectedTreatment)
        out["childDirected"] = *request.tagForChildDirectedTreatment;
    out["extras"] = request.extras;
    return out;
}

// Runs for each banner registered but sets the rule once. Reset clears the flag, so the first
// banner registered afterwards sets it again.
void InstallReserveRule() {
    State& s = TheState();
    if (s.ruleInstalled)
        return;
    s.ruleInstalled = true;
    CanvasScaler::SetReserveRule(&HouseAds::ReservedFor);
}

}  // namespace

void HouseAds::Configure(const AdSettings& settings) {
    TheState().settings = settings;
}

const AdSettings& HouseAds::settings() {
    return TheState().settings;
}

bool HouseAds::IsNetworkReachable() {
    return TheState().settings.networkReachable;
}

void HouseAds::SetFillOverride(std::optional<bool> fill) {
    TheState().fillOverride = fill;
}

std::optional<bool> HouseAds::fillOverride() {
    return TheState().fillOverride;
}

void HouseAds::SetNextVideoEnd(std::optional<VideoEnd> end) {
    TheState().nextVideoEnd = end;
}

std::optional<VideoEnd> HouseAds::nextVideoEnd() {
    return TheState().nextVideoEnd;
}

std::optional<VideoEnd> HouseAds::TakeNextVideoEnd() {
    // Reads and clears in one step, so a forced ending applies to one video only.
    return std::exchange(TheState().nextVideoEnd, std::nullopt);
}

// The first case that matches wins: ads off, then no network, then the forced answer, then the
// fill rate. A forced fill therefore can't overcome an unreachable network. With a latency of 0.5,
// a request at 10.0 is due at 10.5.
HouseAds::Answer HouseAds::Decide(const char* kind, const std::string& adUnitId,
                                  const AdRequest& request) {
    State& s = TheState();
    s.lastRequest = request;
    ++s.requests;
    Answer answer;
    answer.due = Now() + s.settings.latency;
    if (!s.settings.enabled) {
        // Ads that are off skip the latency, yet the failure still arrives through a Tick and not
        // inside LoadAd.
        answer.due = Now();
        answer.error = "ads are off";
    } else if (!s.settings.networkReachable) {
        answer.error = "network unreachable";
    } else if (s.fillOverride) {
        answer.fill = *s.fillOverride;
    } else if (s.settings.fillRate >= 1.0) {
        // A rate of 1 or more fills without a draw, and a rate of 0 or less fails without one, so
        // neither moves the generator on.
        answer.fill = true;
    } else if (s.settings.fillRate > 0.0) {
        // Draws lie from 0 up to but not including 1. At a rate of 0.25 a draw of 0.1 fills and
        // one of 0.6 does not.
        answer.fill = std::uniform_real_distribution<double>(0.0, 1.0)(s.rng) < s.settings.fillRate;
    }
    // Covers a forced failure, a rate of zero and a lost draw; the two earlier cases keep their
    // own message.
    if (!answer.fill && answer.error.empty())
        answer.error = "no fill";
    Log::Info(fmt::format("Ads: {} request for '{}': {}", kind, adUnitId,
                          answer.fill ? "fills" : answer.error));
    return answer;
}

const std::optional<AdRequest>& HouseAds::lastRequest() {
    return TheState().lastRequest;
}

int HouseAds::requestCount() {
    return TheState().requests;
}

double HouseAds::Now() {
    return Time::UnscaledTime();
}

AdStage& HouseAds::Stage() {
    State& s = TheState();
    if (s.stage == nullptr)
        s.stage = AdStage::Build();
    return *s.stage;
}

AdStage* HouseAds::stageIfBuilt() {
    return TheState().stage;
}

void HouseAds::StageGone(const AdStage* stage) {
    State& s = TheState();
    // Notice from a stage that is not the current one must not clear views that belong to the
    // current one.
    if (s.stage != stage)
        return;
    // Forgotten here so that the next call to Stage builds a new one.
    s.stage = nullptr;
    for (BannerView* banner : s.banners)
        banner->ViewsGone();
    for (InterstitialAd* interstitial : s.interstitials)
        interstitial->ViewsGone();
    if (RewardBasedVideoAd* video = RewardBasedVideoAd::IfCreated())
        video->ViewsGone();
}

const PromotionCatalog& HouseAds::Catalog() {
    State& s = TheState();
    if (!s.catalog)
        s.catalog = PromotionCatalog::Load();
    return *s.catalog;
}

const Promotion& HouseAds::NextPromotion() {
    // Banners and interstitials draw on the same counter, so they share one sequence, which Reset
    // starts over at 0.
    return Catalog().At(TheState().nextPromotion++);
}

std::string HouseAds::LanguageTag() {
    return Text::language();
}

void HouseAds::Register(BannerView* banner) {
    InstallReserveRule();
    TheState().banners.push_back(banner);
}

void HouseAds::Unregister(BannerView* banner) {
    std::erase(TheState().banners, banner);
}

void HouseAds::Register(InterstitialAd* interstitial) {
    TheState().interstitials.push_back(interstitial);
}

void HouseAds::Unregister(InterstitialAd* interstitial) {
    std::erase(TheState().interstitials, interstitial);
}

// Snapshots of the lists: an answer's handlers may create and destroy ads.
void HouseAds::Tick() {
    State& s = TheState();
    const double now = Now();
    for (BannerView* banner : std::vector<BannerView*>(s.banners)) {
        // An earlier handler in this pass may have destroyed this banner. Its destructor took it
        // off the live list, so the copied pointer must not be followed. A banner created during
        // the pass waits for the next Tick.
        if (Holds(s.banners, banner))
            banner->Tick(now);
    }
    for (InterstitialAd* interstitial : std::vector<InterstitialAd*>(s.interstitials)) {
        if (Holds(s.interstitials, interstitial))
            interstitial->Tick(now);
    }
    if (RewardBasedVideoAd* video = RewardBasedVideoAd::IfCreated())
        video->Tick(now);
}

// The first shown banner in order of registration decides alone; bands of several banners are not
// added up. With none shown, nothing is reserved.
CanvasScaler::Reserved HouseAds::ReservedFor(int outputWidth, int outputHeight) {
    for (const BannerView* banner : TheState().banners) {
        if (banner->IsShown())
            return BannerPlacement::For(outputWidth, outputHeight, banner->position()).reserved;
    }
    return {};
}

nlohmann::json HouseAds::Snapshot() {
    const State& s = TheState();
    nlohmann::json out;
    out["enabled"] = s.settings.enabled;
    out["network"] = s.settings.networkReachable;
    out["fillRate"] = s.settings.fillRate;
    out["latency"] = s.settings.latency;
    out["videoSeconds"] = s.settings.videoSeconds;
    out["fill"] = !s.fillOverride ? "rate" : (*s.fillOverride ? "fill" : "nofill");
    out["nextVideo"] = VideoEndName(s.nextVideoEnd);
    out["requests"] = s.requests;
    // Null until a first request has been recorded.
    out["lastRequest"] = s.lastRequest ? RequestJson(*s.lastRequest) : nlohmann::json();
    // Only the banner registered last is described, even when several are alive.
    out["banner"] =
        s.banners.empty() ? nlohmann::json{{"state", "none"}} : s.banners.back()->Describe();
    nlohmann::json interstitials = nlohmann::json::object();
    bool showing = false;
    for (const InterstitialAd* interstitial : s.interstitials) {
        // Keyed by ad unit: of two interstitials with the same unit, the later registered one is
        // kept, while the showing flag still counts both.
        interstitials[interstitial->adUnitId()] = interstitial->StateName();
        showing = showing || interstitial->IsShowing();
    }
    out["interstitials"] = std::move(interstitials);
    out["interstitialShowing"] = showing;
    const RewardBasedVideoAd* video = RewardBasedVideoAd::IfCreated();
    out["video"] = video != nullptr ? video->Describe() : nlohmann::json{{"state", "idle"}};
    return out;
}

void HouseAds::Reset() {
    if (RewardBasedVideoAd* video = RewardBasedVideoAd::IfCreated())
        video->Reset();
    State& s = TheState();
    // Must come before the state is replaced, because that clears the flag tested here.
    if (s.ruleInstalled)
        CanvasScaler::SetReserveRule(nullptr);
    // Ads still registered here outlived their scene; they stay registered until they go.
    std::vector<BannerView*> banners = std::move(s.banners);
    std::vector<InterstitialAd*> interstitials = std::move(s.interstitials);
    // Also seeds the generator afresh, so the same requests after a reset get the same draws.
    s = State{};
    s.banners = std::move(banners);
    s.interstitials = std::move(interstitials);
}

}  // namespace platform
