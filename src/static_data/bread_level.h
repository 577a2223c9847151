#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "static_data/id_lookup.h"
#include "static_data/static_data.h"

namespace Server::Static {

// One row per bread level, filed under the level number. `piece` and `coin` are the cards and
// coins needed to reach this level; `score` is what one sorted piece at this level earns.
class BreadLevel : public Statics::StaticData {
public:
    static constexpr std::string_view TABLE_KEY = "bread_level";

    std::int32_t lv = 0;
    std::int32_t piece = 0;
    std::int32_t coin = 0;
    std::int32_t score = 0;
    VELK_RECORD_DERIVED(BreadLevel, Statics::StaticData, lv, piece, coin, score)

    static std::shared_ptr<const BreadLevel> Get(int inKey);
    // The row of `level`, or of the nearest lower level that has one; null below the first.
    static std::shared_ptr<const BreadLevel> GetAtOrBelow(int level);
    // The highest level: the table's highest row, or the shipped table's before the table is
    // loaded (the player record is read before the tables).
    static int MaxLevel();

private:
    static Statics::IdLookup<BreadLevel> key_by_id;
};

}  // namespace Server::Static
