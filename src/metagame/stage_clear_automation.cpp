#include "metagame/stage_clear_automation.h"

#include <string>
#include <vector>

#include "app/sound_manager.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_stage_clear.h"
#include "platform/automation/automation_registry.h"

namespace MetaGame {
namespace {

// The screen reads the round from PlayData, so a script plays a round first; the lobby opens
// it itself at the end of its rounds.
std::string ShowStageClear(const std::vector<std::string>& args) {
    if (!args.empty())
        return "takes no arguments";
    App::SoundManager::PlayFX(App::SoundManager::SFX_popup_open);
    return PopupManager::ShowPopup<PopupStageClear>() != nullptr ? std::string()
                                                                 : "the popup layer is not there";
}

}  // namespace

void StageClearAutomation::Register() {
    platform::AutomationRegistry::RegisterCall("MetaGame.PopupStageClear.Show", ShowStageClear);
}

}  // namespace MetaGame
