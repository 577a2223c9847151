/*
 * Offers one paid continuation of a round that ran out of time and reports the answer. OnEnable
 * shows either the video button or the coin button. A watched video and a coin payment both end in
 * GrantContinue, which shows a notice before Resume answers the round with true. Declining goes
 * through OnClose, which answers false.
 */
#include "metagame/popup_stage_fail.h"

#include "app/ad_manager.h"
#include "app/app_common.h"
#include "app/game_analytics.h"
#include "ingame/play_data.h"
#include "ingame/ui_controller.h"
#include "metagame/popup_cash_shop.h"
#include "metagame/popup_manager.h"
#include "metagame/top_hud.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"
#include "static_data/game_systems.h"

namespace MetaGame {
namespace {

using VelkUtil::ExtensionMethod;

}  // namespace

int PopupStageFail::ContinueCost() {
    return ExtensionMethod::IntValue(
        Server::Static::GameSystems::Get(Server::Static::GameSystems::ID::CONTINUE_COST));
}

void PopupStageFail::OnEnable() {
    TopHud::Refresh(true);
    // Nobody else names the video button.
    SetTexts(ExtensionMethod::LocaleUpper(KEY_TITLE), ExtensionMethod::Locale(KEY_CONTENTS),
             ExtensionMethod::Locale(KEY_VIDEO));
    if (m_Cost != nullptr)
        m_Cost->SetText(VelkUtil::NumberFormat::Grouped(ContinueCost()));
    // Coins are offered only when no video is loaded, so the two buttons never show together.
    const bool video = App::AdManager::IsLoadedRewardBasedVideo();
    if (m_Ad != nullptr)
        m_Ad->SetActive(video);
    if (m_Coin != nullptr)
        m_Coin->SetActive(!video);
}

// A video closed early or never loaded leaves the offer as it is.
void PopupStageFail::OnOk() {
    App::AppCommon* root = App::AppCommon::instance();
    if (root == nullptr)
        return;
    // The round is answered only for a rewarded video; otherwise the callback does nothing and the
    // player can choose again.
    root->ShowRewardBasedVideo([this](bool rewarded) {
        if (rewarded)
            GrantContinue();
    });
}

void PopupStageFail::OnOkWithCoin() {
    const int cost = ContinueCost();
    // A player who is short is sent to the coin shop and pays nothing. With 100 coins and a cost
    // of 100 the purchase goes through and leaves 0.
    if (MVUser::Cash() < cost) {
        PopupManager::ShowPopup<PopupCashShop>();
        return;
    }
    MVUser::Cash(MVUser::Cash() - cost);
    GrantContinue();
}

void PopupStageFail::OnClose() {
    Popup::OnClose();
    InGame::UIController::OnFailCallback(false);
}

// The round resumes only when the player has read that the continuation was granted.
void PopupStageFail::GrantContinue() {
    PopupAlert::OnOk();
    // Names the base class on purpose: this class's OnClose would also tell the round that the
    // player declined.
    Popup::OnClose();
    if (auto* alert = PopupManager::ShowPopup<PopupAlert>()) {
        alert->SetTexts(ExtensionMethod::LocaleUpper(KEY_GRANTED_TITLE),
                        ExtensionMethod::Locale(KEY_GRANTED_CONTENTS),
                        ExtensionMethod::Locale(KEY_GRANTED_OK));
        // Either way of leaving the notice resumes the round. If the notice cannot be shown, the
        // round resumes at once, since the continuation is already paid for.
        alert->event_ok = Resume;
        alert->event_close = Resume;
    } else {
        Resume();
    }
    App::GameAnalytics::Analytics_Continue(InGame::PlayData::currentLevel);
}

void PopupStageFail::Resume() {
    InGame::UIController::OnFailCallback(true);
    TopHud::Refresh(true);
}

}  // namespace MetaGame
