/*
 * Turns an accepted press into a click on the next frame through Co_Press, while the release and
 * exit handlers only restore the image's tint.
 */
#include "ingame/fast_button.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"

namespace InGame {

void FastButton::OnPointerDown(const platform::PointerEventData& eventData) {
    if (!AcceptsPointer())
        return;
    Button::OnPointerDown(eventData);
    StartRoutine(Co_Press(), "Co_Press");
}

platform::Routine FastButton::Co_Press() {
    if (buttonFx)
        buttonFx();
    if (m_FxImage != nullptr)
        m_FxImage->SetColor(HELD_TINT);
    // Leaves one frame for the held tint to show before the click handlers run.
    co_await platform::NextFrame();
    // The routine ends with its object, so reaching here means the button still exists.
    onClick.Invoke();
}

// The base handler is deliberately not called: onClick has already fired from the press.
void FastButton::OnPointerClick(const platform::PointerEventData& /*eventData*/) {
    if (m_FxImage != nullptr)
        m_FxImage->SetColor(platform::Color::White());
}

void FastButton::OnPointerExit(const platform::PointerEventData& eventData) {
    Button::OnPointerExit(eventData);
    if (m_FxImage != nullptr)
        m_FxImage->SetColor(platform::Color::White());
}

}  // namespace InGame
