#pragma once

#include "platform/services/ads/ad_position.h"
#include "platform/ui/canvas_scaler.h"

namespace platform {

// Where a banner goes on a window so that it covers nothing of the game. A window wide enough
// to leave the banner room beside the 480-wide game column (only backdrop lies there) shows it
// in the right-hand margin at the requested edge. Any narrower window gives the banner a band
// of its own across the whole width at that edge, and the game is fitted into the rest.
struct BannerPlacement {
    // The banner's art, in reference units (the phone banner's 320 x 50).
    static constexpr float WIDTH = 320.0f;
    static constexpr float HEIGHT = 50.0f;
    // Space kept around the banner in a margin.
    static constexpr float MARGIN_GAP = 8.0f;

    enum class Mode { Band, Margin };

    Mode mode = Mode::Band;
    AdPosition position = AdPosition::Top;
    // What the canvas scaler keeps free for the band (zero in a margin).
    CanvasScaler::Reserved reserved;

    static BannerPlacement For(int outputWidth, int outputHeight, AdPosition position);
};

}  // namespace platform
