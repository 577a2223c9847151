/*
 * Plays the button sound and runs that side's callback through RunOnce, without closing the popup;
 * with no left label there is no submit button.
 */
#include "metagame/popup_confirm.h"

#include "app/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace MetaGame {

void PopupConfirm::OnLeft() {
    App::SoundManager::PlayFX_BTN();
    RunOnce(event_left);
}

platform::GameObject* PopupConfirm::SubmitButton() const {
    // The label sits inside the button, so its parent object is the button.
    return m_Label_BtnLeft != nullptr ? m_Label_BtnLeft->gameObject().parent() : nullptr;
}

void PopupConfirm::OnRight() {
    App::SoundManager::PlayFX_BTN();
    RunOnce(event_right);
}

}  // namespace MetaGame
