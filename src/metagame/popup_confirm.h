#pragma once

#include "metagame/popup.h"

namespace MetaGame {

// The two-button dialog. Its buttons do not close it: each callback decides, and the usual
// cancel is event_left = the popup's own OnClose.
class PopupConfirm : public Popup {
public:
    METAGAME_POPUP(PopupConfirm);

    platform::Text* m_Label_BtnLeft = nullptr;
    platform::Text* m_Label_BtnRight = nullptr;
    EVENT_BTN event_left;
    EVENT_BTN event_right;

    // The button sound, then the button's callback once.
    virtual void OnLeft();
    virtual void OnRight();
    // The cancel button on the left, so that a stray Enter never confirms.
    platform::GameObject* SubmitButton() const override;
};

}  // namespace MetaGame
