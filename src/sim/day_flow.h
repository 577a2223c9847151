#pragma once

#include <ostream>
#include <string>

#include "platform/core/clock.h"
#include "sim/sim_options.h"

namespace Sim {

class HeadlessGame;
struct DayRecord;
struct RoundRecord;

// A day of the month-long player: it opens the game in the morning, claims the daily bonus,
// plays its rounds, visits the bread screen after each one and closes the game at night.
// It buys no items and no continuations; with videos it watches every video offered (the
// bonus's extra, the cash shop's coins, the gift box's second pick, the free card).
class DayFlow {
public:
    DayFlow(HeadlessGame& game, const SimOptions& options, int player)
        : game_(game), options_(options), player_(player) {}

    // Day `day` (1 = the install) opened at `morning`; its round lines and its day line go to
    // `out`. False, with the reason in error(), when a screen or a button never came.
    bool PlayDay(int day, platform::LocalTime morning, std::ostream& out);
    const std::string& error() const { return error_; }
    // Whether an invariant of the round broke on some day.
    bool broken() const { return broken_; }

private:
    bool Fail(std::string why);
    bool ClaimDailyBonus(DayRecord& day);
    bool LoadVideo();
    bool OpenCashShop();
    bool CloseCashShop();
    bool WatchShopVideo(DayRecord& day);
    // Answers reward popups and notices until the lobby stands alone again.
    bool DismissRewards(bool takeExtra);
    bool PlayRound(int round, DayRecord& day, std::ostream& out);

    HeadlessGame& game_;
    const SimOptions& options_;
    int player_ = 0;
    long long roundsPlayed_ = 0;
    int firstUpgradeRound_ = 0;
    bool broken_ = false;
    std::string error_;
};

}  // namespace Sim
