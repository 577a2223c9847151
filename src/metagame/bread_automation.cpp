/*
 * Lets automation scripts open the bread screen and the collection by name. Register ties each
 * name to a function that refuses arguments, shows its popup through PopupManager and returns a
 * text: empty on success, otherwise the reason for the failure.
 */
#include "metagame/bread_automation.h"

#include <string>
#include <vector>

#include "metagame/popup_bread_levelup.h"
#include "metagame/popup_collection.h"
#include "metagame/popup_manager.h"
#include "platform/automation/automation_registry.h"

namespace MetaGame {
namespace {

using Args = std::vector<std::string>;

const std::string NO_LAYER = "the popup layer is not there";

// The lobby opens it with its badge refresh as event_close; a script's close refreshes
// nothing.
std::string ShowBreadLevelup(const Args& args) {
    if (!args.empty())
        return "takes no arguments";
    auto* screen = PopupManager::ShowPopup<PopupBreadLevelup>();
    if (screen == nullptr)
        return NO_LAYER;
    screen->event_close = nullptr;
    return {};
}

std::string ShowCollection(const Args& args) {
    if (!args.empty())
        return "takes no arguments";
    auto* collection = PopupManager::ShowPopup<PopupCollection>();
    if (collection == nullptr)
        return NO_LAYER;
    // Neither event keeps a handler, so leaving a collection opened by a script calls nothing
    // back, whichever way it is left.
    collection->event_ok = nullptr;
    collection->event_close = nullptr;
    return {};
}

}  // namespace

void BreadAutomation::Register() {
    platform::AutomationRegistry::RegisterCall("MetaGame.PopupBreadLevelup.Show", ShowBreadLevelup);
    platform::AutomationRegistry::RegisterCall("MetaGame.PopupCollection.Show", ShowCollection);
}

}  // namespace MetaGame
