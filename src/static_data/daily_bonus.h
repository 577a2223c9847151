#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "static_data/reward_type.h"
#include "static_data/static_data.h"

namespace Server::Static {

// The daily bonus draw: each row covers a band of `probability` (a fraction of 1) of the
// draw, in file order.
class DailyBonus : public Statics::StaticData {
public:
    static constexpr std::string_view TABLE_KEY = "daily_bonus";
    // The draw is a whole number below DRAW_RANGE, read as a fraction of it.
    static constexpr int DRAW_RANGE = 10000;

    std::int32_t reward_type = 0;
    std::int32_t cnt = 0;
    float probability = 0.0f;
    VELK_RECORD_DERIVED(DailyBonus, Statics::StaticData, reward_type, cnt, probability)

    ::RewardType rewardType() const { return static_cast<::RewardType>(reward_type); }

    // Today's bonus, drawn with the engine's random generator.
    static std::shared_ptr<const DailyBonus> GetTodayReward();
    // The row that `draw` (0 to DRAW_RANGE - 1) falls on. A table whose probabilities add up
    // to less than 1 gives the rest of the draw to its last row; an empty table gives null.
    static std::shared_ptr<const DailyBonus> RewardForDraw(int draw);
};

}  // namespace Server::Static
