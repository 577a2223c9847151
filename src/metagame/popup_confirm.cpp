#include "metagame/popup_confirm.h"

#include "app/sound_manager.h"

namespace MetaGame {

void PopupConfirm::OnLeft() {
    App::SoundManager::PlayFX_BTN();
    RunOnce(event_left);
}

void PopupConfirm::OnRight() {
    App::SoundManager::PlayFX_BTN();
    RunOnce(event_right);
}

}  // namespace MetaGame
