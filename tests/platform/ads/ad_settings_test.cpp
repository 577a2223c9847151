/*
 * Checks how advertising settings are read from named text values, first one at a time and then
 * from the process environment. A value is taken only if it parses completely and lies in its
 * variable's range; otherwise the setting keeps what it had.
 */
#include "platform/services/ads/ad_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace platform {
namespace {

TEST(AdSettings, EachVariableTakesOnlyAValueInItsRange) {
    // A rejected row lists the defaults: fill 1.0, latency 0.5, video 5.0, network on. An accepted
    // row differs from them in one field at most, so a value written to the wrong setting also
    // fails.
    const struct {
        const char* variable;
        const char* text;
        bool accepted;
        double fill, latency, video;
        bool network;
    } cases[] = {
        {"MORVALE_ADS_FILL", "0.25", true, 0.25, 0.5, 5.0, true},
        {"MORVALE_ADS_FILL", "0", true, 0.0, 0.5, 5.0, true},
        {"MORVALE_ADS_FILL", "1.5", false, 1.0, 0.5, 5.0, true},
        {"MORVALE_ADS_FILL", "-0.1", false, 1.0, 0.5, 5.0, true},
        {"MORVALE_ADS_FILL", "half", false, 1.0, 0.5, 5.0, true},
        {"MORVALE_ADS_LATENCY", "2", true, 1.0, 2.0, 5.0, true},
        {"MORVALE_ADS_LATENCY", "61", false, 1.0, 0.5, 5.0, true},
        {"MORVALE_ADS_LATENCY", "1s", false, 1.0, 0.5, 5.0, true},
        {"MORVALE_ADS_VIDEO_SECONDS", "12.5", true, 1.0, 0.5, 12.5, true},
        {"MORVALE_ADS_VIDEO_SECONDS", "", false, 1.0, 0.5, 5.0, true},
        {"MORVALE_ADS_VIDEO_SECONDS", "nan", false, 1.0, 0.5, 5.0, true},
        {"MORVALE_ADS_NETWORK", "off", true, 1.0, 0.5, 5.0, false},
        {"MORVALE_ADS_NETWORK", "0", true, 1.0, 0.5, 5.0, false},
        {"MORVALE_ADS_NETWORK", "maybe", false, 1.0, 0.5, 5.0, true},
        {"MORVALE_ADS_OTHER", "1", false, 1.0, 0.5, 5.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.text);
        // Fresh for each row, so an accepted value cannot leak into the next.
        AdSettings settings;
        EXPECT_EQ(settings.Apply(c.variable, c.text), c.accepted);
        EXPECT_DOUBLE_EQ(settings.fillRate, c.fill);
        EXPECT_DOUBLE_EQ(settings.latency, c.latency);
        EXPECT_DOUBLE_EQ(settings.videoSeconds, c.video);
        EXPECT_EQ(settings.networkReachable, c.network);
    }
}

TEST(AdSettings, TheEnvironmentChangesOnlyWhatItSetsWell) {
    ::setenv("MORVALE_ADS_FILL", "0.5", 1);
    ::setenv("MORVALE_ADS_LATENCY", "soon", 1);
    // The base differs from the defaults on purpose: latency ending at 3.0, not 0.5, shows that a
    // bad variable falls back to the base.
    AdSettings base;
    base.enabled = false;
    base.latency = 3.0;
    const AdSettings settings = AdSettings::FromEnvironment(base);
    ::unsetenv("MORVALE_ADS_FILL");
    ::unsetenv("MORVALE_ADS_LATENCY");
    EXPECT_DOUBLE_EQ(settings.fillRate, 0.5);
    EXPECT_DOUBLE_EQ(settings.latency, 3.0) << "a bad value keeps the one it had";
    EXPECT_FALSE(settings.enabled);
}

}  // namespace
}  // namespace platform
