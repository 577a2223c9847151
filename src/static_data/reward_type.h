#pragma once

#include <array>
#include <cstdint>

#include "player/ext/enum_names.h"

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

// The value names, for the notice of a reward the game does not know.
constexpr auto EnumEntries(RewardType) {
    using E = VelkUtil::EnumEntry<RewardType>;
    return std::to_array<E>({{RewardType::NONE, "NONE"},
                             {RewardType::Coin, "Coin"},
                             {RewardType::Item_1, "Item_1"},
                             {RewardType::Item_2, "Item_2"},
                             {RewardType::Item_3, "Item_3"},
                             {RewardType::MAX, "MAX"}});
}
