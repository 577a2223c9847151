#include "metagame/popup_stage_fail.h"

#include "ingame/hud_number_format.h"
#include "ingame/play_data.h"
#include "ingame/ui_controller.h"
#include "metagame/popup_manager.h"
#include "metagame/top_hud.h"
#include "platform/core/game_object.h"
#include "platform/services/analytics.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/mv_user.h"
#include "static_data/game_systems.h"

namespace MetaGame {
namespace {

using VelkUtil::ExtensionMethod;

void SetText(platform::Text* label, const std::string& text) {
    if (label != nullptr)
        label->SetText(text);
}

// FIXME: asks the ads service once it lands; until then no rewarded video is ever loaded.
bool IsVideoLoaded() {
    return false;
}

}  // namespace

int PopupStageFail::ContinueCost() {
    return ExtensionMethod::IntValue(
        Server::Static::GameSystems::Get(Server::Static::GameSystems::ID::CONTINUE_COST));
}

void PopupStageFail::OnEnable() {
    TopHud::Refresh(true);
    SetText(m_Title, ExtensionMethod::LocaleUpper(KEY_TITLE));
    SetText(m_Contents, ExtensionMethod::Locale(KEY_CONTENTS));
    SetText(m_Cost, InGame::HudNumberFormat::Grouped(ContinueCost()));
    // Nobody else names the video button.
    SetText(m_Label_BtnOK, ExtensionMethod::Locale(KEY_VIDEO));
    const bool video = IsVideoLoaded();
    if (m_Ad != nullptr)
        m_Ad->SetActive(video);
    if (m_Coin != nullptr)
        m_Coin->SetActive(!video);
}

// FIXME: plays the rewarded video and grants the continuation when it rewards, once the ads
// service lands; the button is hidden while no video is loaded, which is always for now.
void PopupStageFail::OnOk() {
    if (!IsVideoLoaded())
        return;
    GrantContinue();
}

void PopupStageFail::OnOkWithCoin() {
    const int cost = ContinueCost();
    if (MVUser::Cash() < cost) {
        ShowNotEnoughCoins();
        return;
    }
    MVUser::Cash(MVUser::Cash() - cost);
    GrantContinue();
}

// FIXME: opens PopupCashShop over this popup once the coin shop lands; until then the player
// is told why nothing was bought, and closing the note returns to the offer.
void PopupStageFail::ShowNotEnoughCoins() {
    auto* alert = PopupManager::ShowPopup<PopupAlert>();
    if (alert == nullptr)
        return;
    SetText(alert->m_Title, ExtensionMethod::LocaleUpper(KEY_SHORT_TITLE));
    SetText(alert->m_Contents, ExtensionMethod::Locale(KEY_SHORT_CONTENTS));
    SetText(alert->m_Label_BtnOK, ExtensionMethod::Locale(KEY_SHORT_OK));
    alert->event_ok = nullptr;
    alert->event_close = nullptr;
}

void PopupStageFail::OnClose() {
    Popup::OnClose();
    InGame::UIController::OnFailCallback(false);
}

// The round resumes only when the player has read that the continuation was granted.
void PopupStageFail::GrantContinue() {
    PopupAlert::OnOk();
    Popup::OnClose();
    if (auto* alert = PopupManager::ShowPopup<PopupAlert>()) {
        SetText(alert->m_Title, ExtensionMethod::LocaleUpper(KEY_GRANTED_TITLE));
        SetText(alert->m_Contents, ExtensionMethod::Locale(KEY_GRANTED_CONTENTS));
        SetText(alert->m_Label_BtnOK, ExtensionMethod::Locale(KEY_GRANTED_OK));
        alert->event_ok = Resume;
        alert->event_close = Resume;
    } else {
        Resume();
    }
    platform::Analytics::LogEvent("continue", {{"stage", InGame::PlayData::currentLevel}});
}

void PopupStageFail::Resume() {
    InGame::UIController::OnFailCallback(true);
    TopHud::Refresh(true);
}

}  // namespace MetaGame
