#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ads/promotion.h"

namespace platform {

// The provider's promotions and its own captions, from the resource "ads/promotions". A file
// that is missing or does not parse is logged and one built-in promotion stands in, so the
// provider always has something to show.
class PromotionCatalog {
public:
    static PromotionCatalog Load();
    static PromotionCatalog Parse(std::string_view json, std::string& error);
    static PromotionCatalog BuiltIn();

    int count() const { return static_cast<int>(promotions_.size()); }
    const Promotion& At(int index) const;
    // A caption of the provider's own ("reward_in", "reward_earned", "back", "play") in the
    // language; the key itself when the catalogue lacks it.
    std::string Caption(std::string_view key, std::string_view languageTag) const;

private:
    std::vector<Promotion> promotions_;
    std::map<std::string, Promotion::Text, std::less<>> captions_;
};

}  // namespace platform
