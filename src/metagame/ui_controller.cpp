#include "metagame/ui_controller.h"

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

namespace MetaGame {
namespace {

void SetActive(platform::GameObject* object, bool active) {
    if (object != nullptr)
        object->SetActive(active);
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
