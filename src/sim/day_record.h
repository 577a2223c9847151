#pragma once

#include <array>
#include <nlohmann/json.hpp>

namespace Sim {

// One simulated day of a player's progression: where its coins came from and went, the pieces
// it got, the boxes and upgrades, and how the record stood at the day's end. One JSON line.
struct DayRecord {
    static constexpr int BREADS = 8;

    int player = 0;
    int day = 0;
    int rounds = 0;

    int coinsFromRounds = 0;
    int coinsFromBonus = 0;
    int coinsFromGifts = 0;
    int coinsFromVideos = 0;
    int coinsOnUpgrades = 0;
    int coinsOnCards = 0;
    int piecesFromGifts = 0;
    int piecesFromCards = 0;
    int boxes = 0;
    int upgrades = 0;
    // Affordable upgrades whose row's button the finger could not reach on the bread screen.
    int unreachableUpgrades = 0;

    // The record at the day's end.
    int coins = 0;
    std::array<int, BREADS> levels{};
    std::array<int, BREADS> pieces{};
    std::array<int, 3> items{};
    // The round of the player's whole play (1 = the first) after which the first upgrade
    // came; 0 while none has.
    int firstUpgradeRound = 0;

    // Fills the record's side from the player record as it stands.
    void ReadPlayer();
    nlohmann::json ToJson() const;
};

}  // namespace Sim
