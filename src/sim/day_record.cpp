/*
 * Copies the player's closing state into a day's record and turns the record into JSON. The
 * counters are filled elsewhere during the day, so ReadPlayer has to run after the last round and
 * before ToJson for the line to show the day's end.
 */
#include "sim/day_record.h"

#include "player/mv_user.h"

namespace Sim {

void DayRecord::ReadPlayer() {
    coins = MVUser::Cash();
    // Breads are numbered from 1 in MVUser and stored from 0, so bread 1 goes to slot 0 and bread
    // 8 to slot 7.
    for (int bread = 1; bread <= BREADS; ++bread) {
        levels[static_cast<size_t>(bread - 1)] = MVUser::BreadLV(bread);
        pieces[static_cast<size_t>(bread - 1)] = MVUser::BreadCnt(bread);
    }
    items = {MVUser::Item1(), MVUser::Item2(), MVUser::Item3()};
}

nlohmann::json DayRecord::ToJson() const {
    return {
        {"type", "day"},
        {"player", player},
        {"day", day},
        {"rounds", rounds},
        {"coins_in",
         {{"rounds", coinsFromRounds},
          {"daily_bonus", coinsFromBonus},
          {"gift_boxes", coinsFromGifts},
          {"videos", coinsFromVideos}}},
        {"coins_out", {{"upgrades", coinsOnUpgrades}, {"cards", coinsOnCards}}},
        {"pieces_in", {{"gift_boxes", piecesFromGifts}, {"cards", piecesFromCards}}},
        {"boxes", boxes},
        {"upgrades", upgrades},
        {"unreachable_upgrades", unreachableUpgrades},
        {"coins", coins},
        {"levels", levels},
        {"pieces", pieces},
        {"items", items},
        {"first_upgrade_round", firstUpgradeRound},
    };
}

}  // namespace Sim
