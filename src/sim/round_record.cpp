/*
 * Turns a finished round's figures into one JSON object, leaving out the parts that do not apply
 * to the round.
 */
#include "sim/round_record.h"

#include <numeric>
#include <string>

namespace Sim {

int RoundRecord::Pieces() const {
    return std::accumulate(collected.begin(), collected.end(), 0);
}

nlohmann::json RoundRecord::ToJson() const {
    nlohmann::json line = {{"type", "round"}, {"round", index}, {"seed", seed}};
    // A player of -1, the default, marks a round without progression, which gets neither player
    // nor day.
    if (player >= 0) {
        line["player"] = player;
        line["day"] = day;
    }
    line["score"] = score;
    line["total"] = total;
    if (!totalsAtLevel.empty()) {
        nlohmann::json totals = nlohmann::json::object();
        // JSON keys are text, so level 5 becomes "5"; the object sorts them as text, with "10"
        // before "2".
        for (const auto& [breadLevel, value] : totalsAtLevel)
            totals[std::to_string(breadLevel)] = value;
        line["totals"] = totals;
    }
    line["best_combo"] = bestCombo;
    line["level"] = level;
    line["coins"] = coins;
    line["pieces"] = Pieces();
    line["collected"] = collected;
    line["items"] = {{"bomb", bombs}, {"same_food", sweeps}, {"shield", shieldUsed ? 1 : 0}};
    line["shield_equipped"] = shieldEquipped;
    line["continued"] = continued;
    line["ended_by_miss"] = endedByMiss;
    line["presses"] = presses;
    line["wrong_presses"] = wrongPresses;
    line["playtime"] = playtime;
    line["seconds"] = seconds;
    line["fever_seconds"] = feverSeconds;
    // Present only when an invariant broke, so its absence means none was recorded.
    if (!broken.empty())
        line["broken"] = broken;
    return line;
}

}  // namespace Sim
