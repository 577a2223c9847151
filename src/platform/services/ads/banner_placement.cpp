/*
 * Chooses between margin and band from the scale and visible width of a canvas scaler with nothing
 * reserved, so the choice does not depend on an earlier band.
 */
#include "platform/services/ads/banner_placement.h"

#include <algorithm>
#include <cmath>

namespace platform {

BannerPlacement BannerPlacement::For(int outputWidth, int outputHeight, AdPosition position) {
    BannerPlacement placement;
    placement.position = position;
    const CanvasScaler unreserved(outputWidth, outputHeight);
    const float margin = (unreserved.VisibleRect().width - CanvasScaler::REFERENCE_WIDTH) / 2.0f;
    // Needs 320 + 2 * 8 = 336 units on each side, so a visible width of at least 1152.
    if (margin >= WIDTH + 2.0f * MARGIN_GAP) {
        placement.mode = Mode::Margin;
        return placement;
    }
    placement.mode = Mode::Band;
    const int band = std::max(1, static_cast<int>(std::lround(HEIGHT * unreserved.scale())));
    if (position == AdPosition::Top)
        placement.reserved.top = band;
    else
        placement.reserved.bottom = band;
    return placement;
}

}  // namespace platform
