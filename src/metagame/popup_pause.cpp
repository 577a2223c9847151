#include "metagame/popup_pause.h"

#include <algorithm>

#include "app/game_analytics.h"
#include "app/sound_manager.h"
#include "ingame/play_data.h"
#include "metagame/popup_manager.h"
#include "metagame/ui_controller.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"

namespace MetaGame {

bool PopupPause::IsOpen() {
    const auto stack = PopupManager::PopupStack();
    return std::find(stack.begin(), stack.end(), POPUP_NAME) != stack.end();
}

void PopupPause::OnEnable() {
    App::SoundManager::SetBgmVolume(PAUSED_BGM_VOLUME);
    RefreshToggle();
    InGame::PlayData::IsPause = true;
    using VelkUtil::ExtensionMethod;
    if (m_Title != nullptr)
        m_Title->SetText(ExtensionMethod::LocaleUpper(KEY_TITLE));
    if (m_Contents != nullptr)
        m_Contents->SetText(ExtensionMethod::Locale(KEY_SCORE) + " " +
                            VelkUtil::NumberFormat::Grouped(InGame::PlayData::score));
}

void PopupPause::OnDisable() {
    App::SoundManager::SetBgmVolume(1.0f);
    InGame::PlayData::IsPause = false;
}

// A slide, a shield or a bomb that ends under the popup clears the round's flag; while the
// popup is open (the options on top of it too) it is set again.
void PopupPause::Update(float /*deltaTime*/) {
    if (IsOpen())
        InGame::PlayData::IsPause = true;
}

void PopupPause::OnClose() {
    PopupOption::OnClose();
    InGame::PlayData::IsPause = false;
}

void PopupPause::OnHome() {
    OnClose();
    UIController::ShowTitle();
}

void PopupPause::OnRetry() {
    OnClose();
    UIController::PlayRetryStage();
    App::GameAnalytics::Social_IncreasAchievements(App::GameAnalytics::AchievementID::Challenger,
                                                   1);
}

// No click: the options' opening sound is the answer.
void PopupPause::OnSetting() {
    PopupManager::ShowPopup<PopupOption>();
}

}  // namespace MetaGame
