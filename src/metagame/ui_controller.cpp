#include "metagame/ui_controller.h"

#include <array>
#include <string>
#include <vector>

#include "app/mv_sound_manager.h"
#include "app/sound_manager.h"
#include "ingame/round_automation.h"
#include "ingame/ui_controller.h"
#include "metagame/layout/lobby_layout.h"
#include "metagame/top_hud.h"
#include "platform/automation/automation_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/mv_user.h"

namespace MetaGame {
namespace {

void SetActive(platform::GameObject* object, bool active) {
    if (object != nullptr)
        object->SetActive(active);
}

// The item shop's choice for the next round, for scripts: the items named are equipped and
// the others taken off; no count is spent.
std::string EquipFromScript(const std::vector<std::string>& args) {
    if (args.empty())
        return "wants item numbers: 1 bomb, 2 same food, 3 shield";
    std::array<bool, 3> chosen{};
    for (const std::string& arg : args) {
        if (arg != "1" && arg != "2" && arg != "3")
            return "'" + arg + "' is not an item number (1, 2 or 3)";
        chosen[static_cast<size_t>(arg[0] - '1')] = true;
    }
    MVUser::Item1_Equip = chosen[0];
    MVUser::Item2_Equip = chosen[1];
    MVUser::Item3_Equip = chosen[2];
    return std::string();
}

}  // namespace

UIController::~UIController() {
    singleton.Release(this);
}

void UIController::Awake() {
    singleton.Claim(this);
    platform::AutomationRegistry::RegisterCall(
        "MetaGame.UIController.ShowTitle", [](const std::vector<std::string>& args) {
            if (!args.empty())
                return std::string("takes no arguments");
            if (!IsReady())
                return std::string("the lobby is not set up");
            ShowTitle();
            return std::string();
        });
    // FIXME: the play button's flow ends the round into the lobby; scripts start a round
    // without the item shop and count its ends.
    platform::AutomationRegistry::RegisterCall(
        "InGame.Engine.PlayGame", [](const std::vector<std::string>& args) {
            if (!args.empty())
                return std::string("takes no arguments");
            if (!IsReady())
                return std::string("the lobby is not set up");
            ShowIngame();
            if (!InGame::RoundAutomation::PlayFromScript())
                return std::string("the round could not be built");
            return std::string();
        });
    platform::AutomationRegistry::RegisterCall("MVUser.Equip", EquipFromScript);
}

void UIController::OnEnable() {
    singleton.Claim(this);
    SetActive(m_Title, true);
    SetActive(m_IngameCanvas, false);
}

// FIXME: the coin counter joins here once the lobby lands.
void UIController::ShowTitle() {
    if (singleton == nullptr)
        return;
    InGame::UIController::Clean();
    App::SoundManager::SetBgmPitch(1.0f);
    App::SoundManager::SetBgmVolume(1.0f);
    App::SoundManager::PlayBGM(MVSoundManager::BGM_title);
    SetActive(singleton->m_Title, true);
    SetActive(singleton->m_IngameCanvas, false);
    Refresh();
}

void UIController::ShowIngame() {
    if (singleton == nullptr)
        return;
    if (singleton->m_IngameCanvas == nullptr)
        singleton->m_IngameCanvas = LobbyLayout::BuildIngameCanvas();
    SetActive(singleton->m_Title, false);
    SetActive(singleton->m_IngameCanvas, true);
    TopHud::Show(0.0f);
}

// FIXME: the best score, the ranking, the upgrade badge and the daily bonus join here with
// the lobby screen.
void UIController::Refresh() {
    if (singleton == nullptr)
        return;
    if (singleton->m_GameName != nullptr)
        singleton->m_GameName->SetText(VelkUtil::ExtensionMethod::Locale(KEY_GAME_NAME));
}

void UIController::ShowLoading() {
    if (singleton != nullptr)
        SetActive(singleton->m_Loading, true);
}

void UIController::HideLoading() {
    if (singleton != nullptr)
        SetActive(singleton->m_Loading, false);
}

}  // namespace MetaGame
