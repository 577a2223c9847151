#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What an ad request carries: the targeting values and the network's extras. The house
// provider fills from its own promotions whatever they say, but keeps the last request so its
// state shows what the game asked for.
struct AdRequest {
    enum class Gender { Unknown, Male, Female };

    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    Gender gender = Gender::Unknown;
    std::optional<std::chrono::year_month_day> birthday;
    std::optional<bool> tagForChildDirectedTreatment;
    std::map<std::string, std::string> extras;
};

}  // namespace platform
