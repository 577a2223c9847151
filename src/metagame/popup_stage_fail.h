#pragma once

#include "metagame/popup_alert.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace MetaGame {

// The continue offer after the round's first time-up: one more run of the clock, bought
// with coins or with a rewarded video, whichever one way is offered. It answers the round
// once, through InGame::UIController::OnFailCallback.
class PopupStageFail : public PopupAlert {
public:
    METAGAME_POPUP(PopupStageFail);

    static constexpr const char* KEY_TITLE = "TIMEOUT_TITLE";
    static constexpr const char* KEY_CONTENTS = "TIMEOUT_CONTENTS";
    static constexpr const char* KEY_GRANTED_TITLE = "AD_REWARD_TITLE";
    static constexpr const char* KEY_GRANTED_CONTENTS = "AD_REWARD_CONTENTS";
    static constexpr const char* KEY_GRANTED_OK = "AD_REWARD_LABEL_OK";
    static constexpr const char* KEY_VIDEO = "UI_WATCH_VIDEO";

    platform::GameObject* m_Ad = nullptr;
    platform::GameObject* m_Coin = nullptr;
    platform::Text* m_Cost = nullptr;

    // The price of the continuation in coins; 0 when the table does not give a number.
    static int ContinueCost();

    // The video button. The inherited OK (close, then event_ok) is PopupAlert::OnOk.
    void OnOk() override;
    void OnOkWithCoin();
    // Declining, by the close button or the back key: the round ends.
    void OnClose() override;

protected:
    void OnEnable() override;

private:
    void GrantContinue();
    static void Resume();
};

}  // namespace MetaGame
