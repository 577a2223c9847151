#pragma once

#include <cstdint>

namespace InGame {

// Bread type of a piece; the number fills the "char_0{0}_…" sprite names.
enum class EBread : std::int32_t {
    None = 0,
    Bread_01 = 1,
    Bread_02 = 2,
    Bread_03 = 3,
    Bread_04 = 4,
    Bread_05 = 5,
    Bread_06 = 6,
    Bread_07 = 7,
    Bread_08 = 8,
    MAX = 9,
};

}  // namespace InGame
