/*
 * Turns one random whole number into a reward row by adding up the rows' shares until the running
 * sum passes the draw.
 */
#include "static_data/daily_bonus.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "static_data/server_static.h"

namespace Server::Static {

std::shared_ptr<const DailyBonus> DailyBonus::GetTodayReward() {
    return RewardForDraw(platform::Random::Range(0, DRAW_RANGE));
}

std::shared_ptr<const DailyBonus> DailyBonus::RewardForDraw(int draw) {
    const auto ids = Statics::ServerStatic::GetKeys<DailyBonus>();
    if (ids.empty()) {
        platform::Log::Error("The daily bonus table is empty: there is no reward to give");
        return nullptr;
    }
    // Single precision on purpose: the bands are the float sums of the rows' shares.
    const float x = static_cast<float>(draw) / static_cast<float>(DRAW_RANGE);
    float sum = 0.0f;
    for (const int id : ids) {
        auto row = Statics::ServerStatic::Get<DailyBonus>(id);
        // With shares 0.35 and 0.25, draw 4000 gives x = 0.4: not below 0.35, but below 0.6, so
        // the second row wins.
        sum += row->probability;
        if (x < sum)
            return row;
    }
    // Rounding in the float sum can also lead here; ids is not empty, so back() is valid.
    return Statics::ServerStatic::Get<DailyBonus>(ids.back());
}

}  // namespace Server::Static
