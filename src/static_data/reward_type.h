#pragma once

#include <cstdint>

// What a daily bonus row pays. Its numbers are stored in the daily bonus table. The root
// class exposes it as Morvale::RewardType.
enum class RewardType : std::int32_t {
    NONE = 0,
    Coin = 1,
    Item_1 = 101,
    Item_2 = 102,
    Item_3 = 103,
    MAX = 104,
};
