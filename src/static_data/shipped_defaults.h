#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "static_data/game_systems.h"

namespace Server::Static {

// The checked values of the tables as they ship in assets/resources/text/statics: what the
// loader's checks (TableCheck) put in place of a value out of range. A test keeps them equal
// to the shipped files; change both together.
class ShippedDefaults {
public:
    struct Setting {
        GameSystems::ID key;
        std::int32_t value;
    };
    struct BreadLevelRow {
        int id;
        std::int32_t piece;
        std::int32_t coin;
        std::int32_t score;
    };
    struct DailyBonusRow {
        int id;
        std::int32_t reward_type;
        std::int32_t cnt;
        float probability;
    };
    struct DailyShopRow {
        int id;
        std::int32_t cnt_rnd_begin;
        std::int32_t cnt_rnd_end;
        std::int32_t cost_factor;
    };

    // The GameSystems settings the game reads as numbers.
    static std::span<const Setting> Settings();
    static std::optional<std::int32_t> SettingOf(GameSystems::ID key);

    // Rows by id, or nothing for an id the shipped table does not have.
    static std::optional<BreadLevelRow> BreadLevel(int id);
    static std::optional<DailyBonusRow> DailyBonus(int id);
    static std::optional<DailyShopRow> DailyShop(int id);
    static std::optional<std::int32_t> PointBalancePoint(int id);

    // The highest bread level of the shipped table.
    static int MaxBreadLevel();
    // The number of rows of each shipped row table, ids 1 to that number.
    static int BreadLevelRows();
    static int DailyBonusRows();
    static int DailyShopRows();
    static int PointBalanceRows();
};

}  // namespace Server::Static
