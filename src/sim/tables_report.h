#pragma once

#include <ostream>

namespace Sim {

// The balance tables as the game has read them, one JSON line per fact the balance document
// quotes: each bread level's points and upgrade price, the gift requirements and the game's
// figure past the table, the prices and ranges of the settings, the card shop's slots, and
// each daily bonus row with the share of the 10,000 draws the game's own draw gives it.
class TablesReport {
public:
    // False when the game did not start.
    static bool Write(std::ostream& out);
};

}  // namespace Sim
