#include "platform/services/ads/banner_placement.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A banner beside the game column only where it fits with room to spare; anywhere else a band
// of its own, 50 units of the window's scale high, at the edge it asked for.
TEST(BannerPlacement, AMarginWhereTheBannerFitsElseABand) {
    using Mode = BannerPlacement::Mode;
    const struct {
        const char* name;
        int width, height;
        AdPosition position;
        Mode mode;
        int top, bottom;
    } cases[] = {
        {"portrait phone", 480, 800, AdPosition::Top, Mode::Band, 50, 0},
        {"portrait phone, bottom", 480, 800, AdPosition::Bottom, Mode::Band, 0, 50},
        {"double density", 960, 1600, AdPosition::Top, Mode::Band, 100, 0},
        {"tall", 720, 1600, AdPosition::Top, Mode::Band, 75, 0},
        {"square: margins of 160 are too narrow", 800, 800, AdPosition::Top, Mode::Band, 50, 0},
        {"margins of 335 units are one short", 1150, 800, AdPosition::Top, Mode::Band, 50, 0},
        {"margins of 336 units fit", 1152, 800, AdPosition::Top, Mode::Margin, 0, 0},
        {"desktop window", 1280, 720, AdPosition::Top, Mode::Margin, 0, 0},
        {"desktop window, bottom", 1920, 1080, AdPosition::Bottom, Mode::Margin, 0, 0},
        {"tiny", 10, 10, AdPosition::Top, Mode::Band, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BannerPlacement placement = BannerPlacement::For(c.width, c.height, c.position);
        EXPECT_EQ(placement.mode, c.mode);
        EXPECT_EQ(placement.reserved.top, c.top);
        EXPECT_EQ(placement.reserved.bottom, c.bottom);
    }
}

}  // namespace
}  // namespace platform
