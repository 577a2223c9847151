/*
 * Replaces out-of-range numbers in a freshly parsed balance table with the shipped ones, logging
 * errors as it goes. TableCheck::Run picks one check by table key. The settings table is gone
 * through twice, first value by value and then as min/max pairs. The four row tables share
 * MendRows: a check specific to the table collects faults from the unchanged row, then each fault
 * writes its shipped value into that row. Rows are read from ServerStatic, so a table has to be
 * parsed before its check runs.
 */
#include "static_data/table_check.h"

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "static_data/reward_type.h"
#include "platform/core/log.h"
#include "player/ext/decimal_text.h"
#include "player/ext/enum_names.h"
#include "static_data/bread_level.h"
#include "static_data/daily_bonus.h"
#include "static_data/daily_shop.h"
#include "static_data/game_systems.h"
#include "static_data/point_balance.h"
#include "static_data/server_static.h"
#include "static_data/shipped_defaults.h"

namespace Server::Static {
namespace {

using Statics::ServerStatic;
using ID = GameSystems::ID;

struct Limit {
    std::int32_t min;
    std::int32_t max;
    // Both ends count as inside: kGiftPoints accepts 1 and 100'000'000 and refuses 0.
    bool Holds(std::int32_t value) const { return value >= min && value <= max; }
};

// Wide enough for any balance change, narrow enough that sums of them cannot overflow:
// one price or payout in coins, one count of bread cards, the points of one sorted piece.
constexpr Limit kCoins{0, 1'000'000};
constexpr Limit kCards{0, 10'000};
constexpr Limit kScore{0, 100'000};
// Bounds both ends of the shop's draw. The end is excluded, so at most 999 cards come out; at the
// top price of 100'000 each that is 99'900'000, far below the int32 limit of 2'147'483'647.
constexpr Limit kShopCards{0, 1'000};
constexpr Limit kShopPrice{0, 100'000};  // per card, so a slot's price stays far from overflow
// Starts at 1 where the other limits start at 0, so a point value of 0 is a fault.
constexpr Limit kGiftPoints{1, 100'000'000};

// Each key listed below also needs a value in ShippedDefaults::SettingOf, because the log message
// and UseShipped dereference that result directly.
struct SettingLimit {
    ID key;
    Limit limit;
};
constexpr SettingLimit kSettingLimits[] = {
    {ID::SHOP_AD_GET_COIN_0, kCoins},   {ID::ITEM_1_COST, kCoins},
    {ID::ITEM_2_COST, kCoins},          {ID::ITEM_3_COST, kCoins},
    {ID::POINT_GIFT_BREAD_MIN, kCards}, {ID::POINT_GIFT_BREAD_MAX, kCards},
    {ID::POINT_GIFT_COIN_MIN, kCoins},  {ID::POINT_GIFT_COIN_MAX, kCoins},
    {ID::CONTINUE_COST, kCoins},
};
// Draws run from the first (included) to the second (excluded), so the first must be lower.
constexpr std::pair<ID, ID> kSettingRanges[] = {
    {ID::POINT_GIFT_BREAD_MIN, ID::POINT_GIFT_BREAD_MAX},
    {ID::POINT_GIFT_COIN_MIN, ID::POINT_GIFT_COIN_MAX},
};

// Null means the key's text is not checked at all. Otherwise the pointer leads into the constant
// array and stays valid for the whole run.
const Limit* LimitOf(ID key) {
    for (const auto& setting : kSettingLimits) {
        if (setting.key == key)
            return &setting.limit;
    }
    return nullptr;
}

std::string Name(ID key) {
    return VelkUtil::EnumNames::NameOrNumber(key);
}

void UseShipped(GameSystems& row) {
    row.value = std::to_string(*ShippedDefaults::SettingOf(row.key));
}

void CheckGameSystems() {
    // The row of each key that the lookup answers with: the first.
    std::unordered_map<ID, std::shared_ptr<GameSystems>> first;
    for (const int id : ServerStatic::GetKeys<GameSystems>()) {
        const auto row = ServerStatic::Get<GameSystems>(id);
        // With a duplicated key try_emplace keeps the earlier row, though the later one is still
        // checked against its limit. The map shares the row itself, so the pair check sees values
        // mended in this loop.
        first.try_emplace(row->key, row);
        const Limit* limit = LimitOf(row->key);
        const auto value = VelkUtil::DecimalText::ParseInt32(row->value);
        if (limit == nullptr || (value && limit->Holds(*value)))
            continue;
        platform::Log::Error(fmt::format(
            "game_systems: {} is \"{}\", not a whole number from {} to {}; using the shipped {}",
            Name(row->key), row->value, limit->min, limit->max,
            *ShippedDefaults::SettingOf(row->key)));
        UseShipped(*row);
    }
    // Runs after the whole first pass because mending can itself upset a pair: if only the minimum
    // was refused, its shipped value need not lie below the maximum that was loaded.
    for (const auto& [low, high] : kSettingRanges) {
        const auto lowRow = first.find(low);
        const auto highRow = first.find(high);
        if (lowRow == first.end() || highRow == first.end())
            continue;
        // Both parses give a number here: the keys of kSettingRanges all stand in kSettingLimits
        // too, so text that did not parse has been replaced by now. A pair added without limits
        // would break this.
        const auto lowValue = VelkUtil::DecimalText::ParseInt32(lowRow->second->value);
        const auto highValue = VelkUtil::DecimalText::ParseInt32(highRow->second->value);
        // Equal ends are refused as well: a draw from 5 up to but excluding 5 has no value to
        // give.
        if (*lowValue < *highValue)
            continue;
        platform::Log::Error(
            fmt::format("game_systems: {} {} is not below {} {}; using the shipped {} and {}",
                        Name(low), *lowValue, Name(high), *highValue,
                        *ShippedDefaults::SettingOf(low), *ShippedDefaults::SettingOf(high)));
        // Both ends go back together, as one shipped end beside one loaded end could again be out
        // of order.
        UseShipped(*lowRow->second);
        UseShipped(*highRow->second);
    }
}

// One value of a row out of range: what the log says, and how the shipped row mends it
// (returning the shipped value's text).
template <typename Row, typename Shipped>
struct Fault {
    // Built when the fault is found, so it quotes the loaded value even though the row is mended
    // before logging.
    std::string what;
    std::function<std::string(Row&, const Shipped&)> mend;
};

// Points at the same int32 column in the table row and in the shipped row, so one loop can check
// and mend any such column.
template <typename Row, typename Shipped>
struct FieldLimit {
    std::string_view name;
    std::int32_t Row::*field;
    std::int32_t Shipped::*shipped;
    Limit limit;
};

template <typename Row, typename Shipped>
void CheckFields(const Row& row, std::span<const FieldLimit<Row, Shipped>> limits,
                 std::vector<Fault<Row, Shipped>>& faults) {
    for (const auto& f : limits) {
        const std::int32_t value = row.*(f.field);
        if (f.limit.Holds(value))
            continue;
        faults.push_back(
            {fmt::format("{} is {}, outside {} to {}", f.name, value, f.limit.min, f.limit.max),
             [f](Row& r, const Shipped& s) {
                 r.*(f.field) = s.*(f.shipped);
                 return std::to_string(s.*(f.shipped));
             }});
    }
}

// Mends every faulty row of table Row from the shipped row of its id, or leaves it out.
template <typename Row, typename Shipped>
void MendRows(std::optional<Shipped> (*shippedRow)(int),
              const std::function<void(const Row&, std::vector<Fault<Row, Shipped>>&)>& check) {
    for (const int id : ServerStatic::GetKeys<Row>()) {
        const auto row = ServerStatic::Get<Row>(id);
        std::vector<Fault<Row, Shipped>> faults;
        // The check reports all faults of the row before any is mended: two bad fields give two
        // log lines, and the fields that passed keep their loaded values.
        check(*row, faults);
        if (faults.empty())
            continue;
        const std::optional<Shipped> shipped = shippedRow(id);
        for (const auto& fault : faults) {
            if (shipped) {
                const std::string value = fault.mend(*row, *shipped);
                platform::Log::Error(fmt::format("{} row {}: {}; using the shipped {}",
                                                 Row::TABLE_KEY, id, fault.what, value));
            } else {
                platform::Log::Error(
                    fmt::format("{} row {}: {}; the shipped table has no row {}, so the row is "
                                "left out",
                                Row::TABLE_KEY, id, fault.what, id));
            }
        }
        // Waits until each fault has been logged, then takes out the whole row, its good fields
        // included.
        if (!shipped)
            ServerStatic::Remove<Row>(id);
    }
}

void CheckBreadLevel() {
    using Shipped = ShippedDefaults::BreadLevelRow;
    static constexpr FieldLimit<BreadLevel, Shipped> limits[] = {
        {"piece", &BreadLevel::piece, &Shipped::piece, kCards},
        {"coin", &BreadLevel::coin, &Shipped::coin, kCoins},
        {"score", &BreadLevel::score, &Shipped::score, kScore},
    };
    MendRows<BreadLevel, Shipped>(&ShippedDefaults::BreadLevel, [](const auto& row, auto& faults) {
        CheckFields<BreadLevel, Shipped>(row, limits, faults);
    });
}

// A number without an enumerator goes to default as well. A new paid type has to be added here, or
// daily bonus rows using it are reset to the shipped type or left out.
bool IsPaidReward(std::int32_t rewardType) {
    switch (static_cast<RewardType>(rewardType)) {
        case RewardType::Coin:
        case RewardType::Item_1:
        case RewardType::Item_2:
        case RewardType::Item_3:
            return true;
        default:
            return false;
    }
}

void CheckDailyBonus() {
    using Shipped = ShippedDefaults::DailyBonusRow;
    using Faults = std::vector<Fault<DailyBonus, Shipped>>;
    static constexpr FieldLimit<DailyBonus, Shipped> limits[] = {
        {"cnt", &DailyBonus::cnt, &Shipped::cnt, kCoins},
    };
    MendRows<DailyBonus, Shipped>(
        &ShippedDefaults::DailyBonus, [](const DailyBonus& row, Faults& faults) {
            CheckFields<DailyBonus, Shipped>(row, limits, faults);
            if (!IsPaidReward(row.reward_type)) {
                faults.push_back({fmt::format("reward_type {} pays nothing", row.reward_type),
                                  [](DailyBonus& r, const Shipped& s) {
                                      r.reward_type = s.reward_type;
                                      return std::to_string(s.reward_type);
                                  }});
            }
            // Written as a negated inside test so that NaN is caught: comparisons with NaN are
            // false, so the negation reports it, while asking for below 0 or above 1 would let it
            // pass.
            if (!(row.probability >= 0.0f && row.probability <= 1.0f)) {
                faults.push_back({fmt::format("probability is {}, outside 0 to 1", row.probability),
                                  [](DailyBonus& r, const Shipped& s) {
                                      r.probability = s.probability;
                                      return fmt::format("{}", s.probability);
                                  }});
            }
        });
}

void CheckDailyShop() {
    using Shipped = ShippedDefaults::DailyShopRow;
    using Faults = std::vector<Fault<DailyShop, Shipped>>;
    static constexpr FieldLimit<DailyShop, Shipped> limits[] = {
        {"cost_factor", &DailyShop::cost_factor, &Shipped::cost_factor, kShopPrice},
    };
    MendRows<DailyShop, Shipped>(
        &ShippedDefaults::DailyShop, [](const DailyShop& row, Faults& faults) {
            CheckFields<DailyShop, Shipped>(row, limits, faults);
            // The count is drawn from begin (included) to end (excluded): both are mended together.
            if (kShopCards.Holds(row.cnt_rnd_begin) && kShopCards.Holds(row.cnt_rnd_end) &&
                row.cnt_rnd_begin < row.cnt_rnd_end)
                return;
            // One fault covers two fields: with begin 7 and end 7 each lies within 0 to 1'000, yet
            // the draw would be empty, so both are replaced under one log line.
            faults.push_back(
                {fmt::format("cnt_rnd_begin {} and cnt_rnd_end {} are not a range "
                             "within {} to {}",
                             row.cnt_rnd_begin, row.cnt_rnd_end, kShopCards.min, kShopCards.max),
                 [](DailyShop& r, const Shipped& s) {
                     r.cnt_rnd_begin = s.cnt_rnd_begin;
                     r.cnt_rnd_end = s.cnt_rnd_end;
                     return fmt::format("{} and {}", s.cnt_rnd_begin, s.cnt_rnd_end);
                 }});
        });
}

void CheckPointBalance() {
    // ShippedDefaults gives a bare number for this table; the one-field struct supplies the member
    // pointer that FieldLimit needs.
    struct Shipped {
        std::int32_t point;
    };
    static constexpr FieldLimit<PointBalance, Shipped> limits[] = {
        {"point", &PointBalance::point, &Shipped::point, kGiftPoints},
    };
    const auto shippedRow = [](int id) -> std::optional<Shipped> {
        if (const auto point = ShippedDefaults::PointBalancePoint(id))
            return Shipped{*point};
        return std::nullopt;
    };
    MendRows<PointBalance, Shipped>(+shippedRow, [](const auto& row, auto& faults) {
        CheckFields<PointBalance, Shipped>(row, limits, faults);
    });
}

}  // namespace

void TableCheck::Run(std::string_view tableKey) {
    if (tableKey == GameSystems::TABLE_KEY)
        CheckGameSystems();
    else if (tableKey == BreadLevel::TABLE_KEY)
        CheckBreadLevel();
    else if (tableKey == DailyBonus::TABLE_KEY)
        CheckDailyBonus();
    else if (tableKey == DailyShop::TABLE_KEY)
        CheckDailyShop();
    else if (tableKey == PointBalance::TABLE_KEY)
        CheckPointBalance();
}

}  // namespace Server::Static
