/*
 * Keeps built-in balance values in constant arrays and answers them by key or id, with nullopt for
 * whatever the arrays do not cover. Row tables are indexed straight from the id, settings are
 * searched by key, and gift box points are stored as bands. Nothing here reads or changes the
 * parsed registry.
 */
#include "static_data/shipped_defaults.h"

#include <algorithm>
#include <array>

namespace Server::Static {
namespace {

using ID = GameSystems::ID;

// Not every GameSystems key has an entry: POINT_GIFT_REQUIRE, for one, gets nullopt from
// SettingOf.
constexpr std::array<ShippedDefaults::Setting, 9> kSettings = {{
    {ID::SHOP_AD_GET_COIN_0, 100},
    {ID::ITEM_1_COST, 30},
    {ID::ITEM_2_COST, 30},
    {ID::ITEM_3_COST, 80},
    {ID::POINT_GIFT_BREAD_MIN, 3},
    {ID::POINT_GIFT_BREAD_MAX, 7},
    {ID::POINT_GIFT_COIN_MIN, 100},
    {ID::POINT_GIFT_COIN_MAX, 201},
    {ID::CONTINUE_COST, 100},
}};

// Ids 1 to 10, in order.
constexpr std::array<ShippedDefaults::BreadLevelRow, 10> kBreadLevels = {{
    {1, 0, 0, 20},
    {2, 4, 100, 22},
    {3, 6, 200, 24},
    {4, 8, 300, 27},
    {5, 12, 500, 30},
    {6, 16, 700, 33},
    {7, 20, 900, 36},
    {8, 28, 1200, 40},
    {9, 35, 1600, 45},
    {10, 45, 2000, 50},
}};

// The last column adds up to 1 (0.35 + 0.25 + 0.05 + 0.1 + 0.1 + 0.15); changing one share means
// adjusting another to keep that sum.
constexpr std::array<ShippedDefaults::DailyBonusRow, 6> kDailyBonuses = {{
    {1, 1, 100, 0.35f},
    {2, 1, 200, 0.25f},
    {3, 1, 500, 0.05f},
    {4, 101, 2, 0.1f},
    {5, 102, 2, 0.1f},
    {6, 103, 1, 0.15f},
}};

constexpr std::array<ShippedDefaults::DailyShopRow, 3> kDailyShops = {{
    {1, 1, 4, 40},
    {2, 3, 6, 30},
    {3, 1, 4, 0},
}};

// The gift box requirements rise in steps: each band gives one point value to the ids from
// its first id up to the next band's.
struct PointBand {
    int firstId;
    std::int32_t point;
};
// Keep firstId rising: the search runs from the end and stops at the first band that starts at or
// below the id.
constexpr std::array<PointBand, 43> kPointBands = {{
    {1, 6000},    {2, 7000},    {3, 8000},    {4, 9000},    {5, 10000},   {6, 10500},
    {16, 11000},  {26, 11500},  {36, 12000},  {46, 12500},  {56, 13000},  {66, 13500},
    {76, 14000},  {86, 14500},  {96, 15000},  {106, 15500}, {116, 16000}, {126, 16500},
    {136, 17000}, {146, 17500}, {156, 18000}, {166, 18500}, {176, 19000}, {186, 19500},
    {196, 20000}, {206, 20500}, {211, 21000}, {216, 21500}, {221, 22000}, {226, 22500},
    {231, 23000}, {236, 23500}, {241, 24000}, {246, 24500}, {251, 25000}, {256, 25500},
    {261, 26000}, {266, 26500}, {271, 27000}, {276, 27500}, {281, 28000}, {286, 28500},
    {291, 28800},
}};
// Equal to the last band's firstId, so that band covers a single id.
constexpr int kPointBalanceRows = 291;

// Id 4 reads index 3. The row's own id is not compared, so the arrays must stay in id order, from
// 1 and without gaps.
template <typename Row, size_t N>
std::optional<Row> RowOf(const std::array<Row, N>& rows, int id) {
    // Tested before the cast, since id 0 would otherwise turn into the largest size_t.
    if (id < 1 || id > static_cast<int>(N))
        return std::nullopt;
    return rows[static_cast<size_t>(id - 1)];
}

}  // namespace

std::span<const ShippedDefaults::Setting> ShippedDefaults::Settings() {
    return kSettings;
}

std::optional<std::int32_t> ShippedDefaults::SettingOf(GameSystems::ID key) {
    for (const Setting& setting : kSettings) {
        if (setting.key == key)
            return setting.value;
    }
    return std::nullopt;
}

std::optional<ShippedDefaults::BreadLevelRow> ShippedDefaults::BreadLevel(int id) {
    return RowOf(kBreadLevels, id);
}

std::optional<ShippedDefaults::DailyBonusRow> ShippedDefaults::DailyBonus(int id) {
    return RowOf(kDailyBonuses, id);
}

std::optional<ShippedDefaults::DailyShopRow> ShippedDefaults::DailyShop(int id) {
    return RowOf(kDailyShops, id);
}

std::optional<std::int32_t> ShippedDefaults::PointBalancePoint(int id) {
    // The upper limit matters because the search alone would give id 292 the last band's 28800.
    if (id < 1 || id > kPointBalanceRows)
        return std::nullopt;
    // For id 20 the bands from 26 upwards fail and the one starting at 16 matches, giving 11000.
    // The first band starts at 1, so an id that passed the check above has a match.
    const auto band = std::find_if(kPointBands.rbegin(), kPointBands.rend(),
                                   [id](const PointBand& b) { return b.firstId <= id; });
    return band->point;
}

int ShippedDefaults::MaxBreadLevel() {
    // Relies on the last row having the highest id.
    return kBreadLevels.back().id;
}

int ShippedDefaults::BreadLevelRows() {
    return static_cast<int>(kBreadLevels.size());
}

int ShippedDefaults::DailyBonusRows() {
    return static_cast<int>(kDailyBonuses.size());
}

int ShippedDefaults::DailyShopRows() {
    return static_cast<int>(kDailyShops.size());
}

int ShippedDefaults::PointBalanceRows() {
    // Counts ids, not bands: 291 against the 43 entries of kPointBands.
    return kPointBalanceRows;
}

}  // namespace Server::Static
