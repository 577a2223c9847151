#pragma once

#include <optional>
#include <set>
#include <string>

namespace platform {
class GameObject;
}

namespace Sim {

class HeadlessGame;
struct DayRecord;

// The bread screen after a round, as the month-long player uses it: every upgrade it can
// pay for, the lowest level first, then the day's two paid cards while the coins last (and,
// watching videos, the free card), then the upgrades the cards made possible. Opened from
// the result screen's bottom bar and closed back to it.
class BreadScreenVisit {
public:
    BreadScreenVisit(HeadlessGame& game, bool videos) : game_(game), videos_(videos) {}

    // False, with the reason in error(), when a screen or a button never came.
    bool Visit(DayRecord& day);
    const std::string& error() const { return error_; }

private:
    bool Fail(std::string why);
    bool UpgradeAll(DayRecord& day);
    // The cheapest affordable upgrade of a bread not in `skip`.
    static std::optional<int> NextUpgrade(const std::set<int>& skip);
    bool Upgrade(int idx, platform::GameObject* button, DayRecord& day);
    platform::GameObject* ReachRow(int idx);
    bool BuyCard(int slot, DayRecord& day);
    bool Close();

    HeadlessGame& game_;
    bool videos_ = false;
    std::string error_;
};

}  // namespace Sim
