#pragma once

#include "platform/ui/button.h"

namespace InGame {

// A standard button that plays the button sound at the press; it still clicks on release.
class PressedSoundButton : public platform::Button {
public:
    void OnPointerDown(const platform::PointerEventData& eventData) override;
};

}  // namespace InGame
