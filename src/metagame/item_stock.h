#pragma once

#include <cstdint>

namespace MetaGame {

// The three round items of the player record by number, 1 to 3 (bomb, rainbow star,
// shield): how many the player owns and whether each is equipped for the next round. Any
// other number owns none, never equips and changes nothing.
class ItemStock {
public:
    static constexpr int COUNT = 3;

    static bool IsItem(int idx) { return idx >= 1 && idx <= COUNT; }
    static std::int32_t Count(int idx);
    static void SetCount(int idx, std::int32_t value);
    static bool IsEquipped(int idx);
    static void SetEquipped(int idx, bool equipped);
    // The locale key of the item's name; empty for any other number.
    static const char* NameKey(int idx);
};

}  // namespace MetaGame
