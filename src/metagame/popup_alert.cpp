/*
 * Closes a one-button dialog through the popup manager and fills those of its labels that exist.
 */
#include "metagame/popup_alert.h"

#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace MetaGame {

void PopupAlert::OnOk() {
    // Hiding comes first, so that a popup opened by event_ok is not the one this call closes.
    PopupManager::HidePopup();
    RunOnce(event_ok);
}

platform::GameObject* PopupAlert::SubmitButton() const {
    // The caption must sit directly under its button, since its parent is taken to be the button.
    return m_Label_BtnOK != nullptr ? m_Label_BtnOK->gameObject().parent() : nullptr;
}

void PopupAlert::SetTexts(const std::string& title, const std::string& contents,
                          const std::string& ok) {
    auto fill = [](platform::Text* label, const std::string& text) {
        if (label != nullptr)
            label->SetText(text);
    };
    fill(m_Title, title);
    fill(m_Contents, contents);
    fill(m_Label_BtnOK, ok);
}

}  // namespace MetaGame
