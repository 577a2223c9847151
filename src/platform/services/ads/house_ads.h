#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ads/ad_request.h"
#include "platform/services/ads/ad_settings.h"
#include "platform/services/ads/video_end.h"
#include "platform/ui/canvas_scaler.h"

namespace platform {

class AdStage;
class BannerView;
class InterstitialAd;
class PromotionCatalog;
struct Promotion;

// The house-ads provider: it fills ad requests with the game's own promotions, drawn on a
// canvas of its own (AdStage). It holds the settings, the answers a script forces, the ads
// alive and the clock their loads run on (unscaled time, so simulated time in scripts).
class HouseAds {
public:
    // One load's answer, decided when it is requested.
    struct Answer {
        bool fill = false;
        double due = 0.0;
        std::string error;
    };

    static void Configure(const AdSettings& settings);
    static const AdSettings& settings();
    static bool IsNetworkReachable();

    // fill / nofill from a script: every following load fills, or fails; nullopt goes back to
    // the fill rate.
    static void SetFillOverride(std::optional<bool> fill);
    static std::optional<bool> fillOverride();
    // reward / close from a script: how the next shown video ends; nullopt leaves it to the
    // player.
    static void SetNextVideoEnd(std::optional<VideoEnd> end);
    static std::optional<VideoEnd> nextVideoEnd();
    static std::optional<VideoEnd> TakeNextVideoEnd();

    // Records the request and decides its answer: off, unreachable, forced or drawn from the
    // fill rate with the provider's own generator (the game's random sequence stays as it is).
    static Answer Decide(const char* kind, const std::string& adUnitId, const AdRequest& request);
    static const std::optional<AdRequest>& lastRequest();
    static int requestCount();
    static double Now();

    // The canvas the provider draws on, built on first use.
    static AdStage& Stage();
    static AdStage* stageIfBuilt();
    static void StageGone(const AdStage* stage);
    static const PromotionCatalog& Catalog();
    // The promotions in turn.
    static const Promotion& NextPromotion();
    // The language of the provider's texts: the text renderer's.
    static std::string LanguageTag();

    static void Register(BannerView* banner);
    static void Unregister(BannerView* banner);
    static void Register(InterstitialAd* interstitial);
    static void Unregister(InterstitialAd* interstitial);
    // Loads that are due answer, the banner keeps its place; run by the stage every frame.
    static void Tick();
    // The bands a shown banner keeps for itself on a window of that size.
    static CanvasScaler::Reserved ReservedFor(int outputWidth, int outputHeight);

    // The dump's "ads" key.
    static nlohmann::json Snapshot();
    static void Reset();
};

}  // namespace platform
