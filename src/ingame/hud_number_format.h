#pragma once

#include <cstdint>
#include <string>

namespace InGame {

// Numbers shown to the player, grouped as "#,##0" whatever the device locale.
class HudNumberFormat {
public:
    static std::string Grouped(std::int64_t value);
};

}  // namespace InGame
