/*
 * Overlays environment variables on a set of ad settings. FromEnvironment walks the variable names
 * and passes each one that is set to Apply, which picks the field and its range, parses the text
 * and writes only a valid value. A new variable needs both an entry in the list and a branch in
 * Apply.
 */
#include "platform/services/ads/ad_settings.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/core/log.h"

namespace platform {
namespace {

constexpr const char* VARIABLES[] = {"MORVALE_ADS_FILL", "MORVALE_ADS_LATENCY",
                                     "MORVALE_ADS_NETWORK", "MORVALE_ADS_VIDEO_SECONDS"};

// The whole text must be a number: "0.5" passes, while "0.5s" stops at the "s" and is refused.
std::optional<double> Number(std::string_view text, double min, double max) {
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size())
        return std::nullopt;
    // Written as a negated range test so that a NaN, which from_chars can parse, is refused too.
    if (!(value >= min && value <= max))
        return std::nullopt;
    return value;
}

std::optional<bool> Switch(std::string_view text) {
    if (text == "on" || text == "1" || text == "true")
        return true;
    if (text == "off" || text == "0" || text == "false")
        return false;
    return std::nullopt;
}

}  // namespace

bool AdSettings::Apply(const std::string& variable, const std::string& text) {
    if (variable == "MORVALE_ADS_NETWORK") {
        auto on = Switch(text);
        if (on)
            networkReachable = *on;
        return on.has_value();
    }
    double* target = nullptr;
    // The upper bound for the fill rate; the other two numeric settings replace it with their own.
    double max = 1.0;
    if (variable == "MORVALE_ADS_FILL") {
        target = &fillRate;
    } else if (variable == "MORVALE_ADS_LATENCY") {
        target = &latency;
        max = MAX_LATENCY;
    } else if (variable == "MORVALE_ADS_VIDEO_SECONDS") {
        target = &videoSeconds;
        max = MAX_VIDEO_SECONDS;
    } else {
        return false;
    }
    auto value = Number(text, 0.0, max);
    if (value)
        *target = *value;
    return value.has_value();
}

// `base` is a copy, so the caller's settings stay as they were.
AdSettings AdSettings::FromEnvironment(AdSettings base) {
    for (const char* variable : VARIABLES) {
        const char* text = std::getenv(variable);
        if (text == nullptr)
            continue;
        if (!base.Apply(variable, text))
            Log::Warning(fmt::format("Ads: {}='{}' is not a valid value; keeping the default",
                                     variable, text));
    }
    return base;
}

}  // namespace platform
