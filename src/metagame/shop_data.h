#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/ext/record_field.h"

namespace MetaGame {

// The daily card shop as its file holds it: when its cards were made, and for each of the
// three slots the bread (0 to 7), the cards, the price in coins and whether it was bought
// (1) or not (0). Field names and order are the file's.
struct ShopData {
    static constexpr int SLOTS = 3;
    static constexpr int BREADS = 8;

    std::string lastRefreshTime;
    std::vector<std::int32_t> item_types = std::vector<std::int32_t>(SLOTS, 0);
    std::vector<std::int32_t> item_cnts = std::vector<std::int32_t>(SLOTS, 0);
    std::vector<std::int32_t> item_costs = std::vector<std::int32_t>(SLOTS, 0);
    std::vector<std::int32_t> item_buys = std::vector<std::int32_t>(SLOTS, 0);
    VELK_RECORD(ShopData, lastRefreshTime, item_types, item_cnts, item_costs, item_buys)

    // Why the record cannot stand for a shop (an array not three long, a bread out of range,
    // a negative count or price, a bought mark other than 0 and 1); empty when it can.
    std::string Fault() const;
    bool IsBought(int slot) const { return item_buys[static_cast<size_t>(slot)] == 1; }
};

}  // namespace MetaGame
