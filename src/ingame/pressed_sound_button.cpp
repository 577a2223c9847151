/*
 * Sounds at the press, before the base button handles the same event.
 */
#include "ingame/pressed_sound_button.h"

#include "app/sound_manager.h"

namespace InGame {

void PressedSoundButton::OnPointerDown(const platform::PointerEventData& eventData) {
    App::SoundManager::PlayFX_BTN();
    Button::OnPointerDown(eventData);
}

}  // namespace InGame
