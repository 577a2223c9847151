#pragma once

#include <string>

namespace platform {

// How the house-ads provider behaves: whether it runs at all, how often a request fills, how
// long a load takes, whether the network is up and how long a rewarded video plays.
struct AdSettings {
    static constexpr double MAX_LATENCY = 60.0;
    static constexpr double MAX_VIDEO_SECONDS = 120.0;

    // Off (`--ads off`): every load fails at once, so no ad is ever shown.
    bool enabled = true;
    // The share of loads that fill, 0 to 1.
    double fillRate = 1.0;
    // Seconds from a load to its answer.
    double latency = 0.5;
    bool networkReachable = true;
    double videoSeconds = 5.0;

    // `base` with what the environment sets (MORVALE_ADS_FILL, MORVALE_ADS_LATENCY,
    // MORVALE_ADS_NETWORK, MORVALE_ADS_VIDEO_SECONDS); a value that does not parse or is out
    // of range is logged and leaves the setting as it was.
    static AdSettings FromEnvironment(AdSettings base);
    // The same for one variable's text, for tests; false (the setting untouched) when bad.
    bool Apply(const std::string& variable, const std::string& text);
};

}  // namespace platform
