#pragma once

#include "metagame/popup_alert.h"

namespace MetaGame {

// The game's instructions: an alert whose texts come from the current language each time
// it opens. Nobody who opens it sets a caption, so it names its own OK button.
class PopupTutorial : public PopupAlert {
public:
    METAGAME_POPUP(PopupTutorial);

    static constexpr const char* KEY_TITLE = "TUTORIAL_TITLE";
    static constexpr const char* KEY_CONTENTS = "TUTORIAL_CONTENTS";
    static constexpr const char* KEY_OK = "UI_OK";

protected:
    void OnEnable() override;
};

}  // namespace MetaGame
