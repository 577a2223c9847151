#pragma once

#include <cstdint>

namespace InGame {

// Round item carried by a piece.
enum class EItem : std::int32_t {
    None = 0,
    TimeExtention = 1,
    SameFood = 2,
    Boomb = 3,
    Coin = 4,
};

}  // namespace InGame
