#pragma once

#include <string_view>

namespace Server::Static {

// The loader's check of the table values the game relies on: prices, payouts, card counts,
// scores, gift box requirements and the daily bonus odds. A value outside its range is logged
// as an error and replaced by the shipped value (ShippedDefaults); a bad row that the shipped
// table does not have cannot be mended that way and is left out of the table.
class TableCheck {
public:
    // Checks the table just parsed under `tableKey`; tables without numbers the game relies
    // on (systems, locale) are left as they are.
    static void Run(std::string_view tableKey);
};

}  // namespace Server::Static
