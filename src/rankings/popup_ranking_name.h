#pragma once

#include "metagame/popup_alert.h"
#include "platform/core/routine.h"

namespace platform {
class InputField;
}

namespace Rankings {

// Asks for the name the leaderboard shows. The lobby opens it and reads the field on OK or
// close; the popup only hands the keyboard to its field, whose Enter is OK and Escape close.
class PopupRankingName : public MetaGame::PopupAlert {
public:
    METAGAME_POPUP(PopupRankingName);

    static constexpr const char* KEY_PLACEHOLDER = "UI_NAME_PLACEHOLDER";
    static constexpr const char* ROUTINE_FOCUS = "Co_Focus";

    platform::InputField* m_NameInput = nullptr;

protected:
    void OnEnable() override;

private:
    // The field wakes after the popup: it can take the keyboard from the next frame on.
    platform::Routine Co_Focus();
};

}  // namespace Rankings
