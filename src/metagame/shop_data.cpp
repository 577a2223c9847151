/*
 * Tests a shop record against its rules and returns the text for the first one broken, or an empty
 * string when all hold.
 */
#include "metagame/shop_data.h"

#include <algorithm>

namespace MetaGame {
namespace {

bool AllIn(const std::vector<std::int32_t>& values, std::int32_t low, std::int32_t high) {
    return std::ranges::all_of(values, [&](std::int32_t v) { return v >= low && v <= high; });
}

}  // namespace

std::string ShopData::Fault() const {
    // Lengths are checked first because the value checks below pass on an empty list.
    for (const auto* slots : {&item_types, &item_cnts, &item_costs, &item_buys}) {
        if (slots->size() != SLOTS)
            return "a slot list is not three long";
    }
    if (!AllIn(item_types, 0, BREADS - 1))
        return "a bread is out of range";
    if (!AllIn(item_cnts, 0, INT32_MAX) || !AllIn(item_costs, 0, INT32_MAX))
        return "a count or price is negative";
    if (!AllIn(item_buys, 0, 1))
        return "a bought mark is neither 0 nor 1";
    return {};
}

}  // namespace MetaGame
