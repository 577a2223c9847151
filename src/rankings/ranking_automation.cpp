/*
 * Publishes the ranking's state and its popups to the automation registry. Register hands over one
 * dump function and three calls. The dump joins RankingManager's own state to that of the hall of
 * fame, while the calls go through a shared wrapper that checks the arguments and the popup layer
 * before it shows anything.
 */
#include "rankings/ranking_automation.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "metagame/popup_manager.h"
#include "platform/automation/automation_registry.h"
#include "rankings/popup_best_record.h"
#include "rankings/popup_hall_of_fame.h"
#include "rankings/ranking_manager.h"
#include "rankings/ranking_screens.h"

namespace Rankings {
namespace {

using Args = std::vector<std::string>;

const std::string NO_LAYER = "the popup layer is not there";

// What the hall of fame holds: the weeks it lists, the one on screen, and the weeks loaded.
nlohmann::json HallOfFame() {
    auto* popup = MetaGame::PopupManager::GetPopup<PopupHallOfFame>();
    if (popup == nullptr)
        return nullptr;
    // Starts as an object, so with no week loaded it dumps as {} and not as null.
    nlohmann::json loaded = nlohmann::json::object();
    for (const auto& [key, list] : popup->_lastRankingData)
        loaded[key] = list.size();
    // An empty list has no element for _idx to pick, so the week is then an empty string.
    const bool listed = !popup->_dateKeyList.empty();
    return {{"weeks", popup->_dateKeyList.size()},
            {"index", popup->_idx},
            {"week", listed ? popup->_dateKeyList[static_cast<size_t>(popup->_idx)] : ""},
            {"loaded", std::move(loaded)}};
}

nlohmann::json Dump() {
    nlohmann::json dump = RankingManager::Dump();
    dump["hallOfFame"] = HallOfFame();
    return dump;
}

// Wraps `show` as a call that answers with an error text, or with an empty string once `show` has
// run. The popup layer is looked for at call time, so registering does not need it yet.
template <typename Show>
auto NoArguments(Show show) {
    return [show](const Args& args) {
        if (!args.empty())
            return std::string("takes no arguments");
        if (MetaGame::PopupManager::singleton == nullptr)
            return NO_LAYER;
        show();
        return std::string();
    };
}

}  // namespace

void RankingAutomation::Register() {
    using platform::AutomationRegistry;
    AutomationRegistry::RegisterDump("ranking", Dump);
    AutomationRegistry::RegisterCall("Rankings.PopupLeaderBoard.Show",
                                     NoArguments(RankingScreens::ShowLeaderBoard));
    AutomationRegistry::RegisterCall("Rankings.PopupHallOfFame.Show",
                                     NoArguments(RankingScreens::ShowHallOfFame));
    // No screen of the game opens it: it shows the level of the last round.
    AutomationRegistry::RegisterCall(
        "Rankings.PopupBestRecord.Show", NoArguments([] {
            if (auto* popup = MetaGame::PopupManager::ShowPopup<PopupBestRecord>())
                popup->event_ok = nullptr;
        }));
}

}  // namespace Rankings
