#pragma once

#include <cstdint>
#include <string>

namespace VelkUtil {

// Numbers shown to the player, grouped as "#,##0" whatever the device locale; the round and
// the lobby both show them.
class NumberFormat {
public:
    static std::string Grouped(std::int64_t value);
};

}  // namespace VelkUtil
