#pragma once

#include <string>

#include "metagame/popup.h"

namespace MetaGame {

// The one-button dialog, and the base of most popups with an OK button. OK closes the top
// popup and runs event_ok once; it does not run event_close (set event_ok to OnClose for
// that).
class PopupAlert : public Popup {
public:
    METAGAME_POPUP(PopupAlert);

    platform::Text* m_Label_BtnOK = nullptr;
    EVENT_BTN event_ok;

    virtual void OnOk();
    // The OK button, the one that carries the OK caption.
    platform::GameObject* SubmitButton() const override;
    // Fills the title, the body and the OK caption; a label the scene left out is skipped.
    void SetTexts(const std::string& title, const std::string& contents, const std::string& ok);
};

}  // namespace MetaGame
