#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "static_data/id_lookup.h"
#include "static_data/static_data.h"

namespace Server::Static {

// Rows 1 to 3 are the card slots of the daily card shop: the count is drawn from
// cnt_rnd_begin (included) to cnt_rnd_end (excluded), the price is cost_factor per card.
class DailyShop : public Statics::StaticData {
public:
    static constexpr std::string_view TABLE_KEY = "daily_shop";

    std::int32_t cnt_rnd_begin = 0;
    std::int32_t cnt_rnd_end = 0;
    std::int32_t cost_type = 0;
    std::int32_t cost_factor = 0;
    VELK_RECORD_DERIVED(DailyShop, Statics::StaticData, cnt_rnd_begin, cnt_rnd_end, cost_type,
                        cost_factor)

    static std::shared_ptr<const DailyShop> Get(int inKey);

private:
    static Statics::IdLookup<DailyShop> key_by_id;
};

}  // namespace Server::Static
