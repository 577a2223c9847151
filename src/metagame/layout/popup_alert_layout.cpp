/*
 * Builds the one-button alert on the given layer and returns its PopupAlert component. The popup
 * is created first so that the title, the body text and the button's label can be stored in its
 * fields, and so that the OK and close buttons can call back into it. The words are not set here;
 * whoever opens the alert goes through the popup for them.
 */
#include "metagame/layout/popup_alert_layout.h"

#include "metagame/layout/popup_layout.h"
#include "metagame/popup_alert.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace MetaGame {
namespace {

constexpr float CARD_HEIGHT = 360.0f;
constexpr float BUTTON_WIDTH = 220.0f;
// Below the ribbon, above the button row.
constexpr float CONTENTS_TOP = 105.0f;
constexpr float CONTENTS_BOTTOM = -50.0f;
constexpr float CONTENTS_WIDTH = 356.0f;

}  // namespace

PopupAlert* PopupAlertLayout::Build(platform::GameObject* layer) {
    platform::GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupAlert");
    auto* popup = object->AddComponent<PopupAlert>();
    platform::GameObject* card =
        PopupLayout::AddCard(object, {PopupLayout::CARD_WIDTH, CARD_HEIGHT});
    popup->m_Title = PopupLayout::AddTitle(card);
    // The box is derived from its two edges: 105 and -50 give a centre of 27.5 and a height of
    // 155. Moving an edge constant adjusts both.
    popup->m_Contents = PopupLayout::AddContents(card, {0, (CONTENTS_TOP + CONTENTS_BOTTOM) / 2.0f},
                                                 {CONTENTS_WIDTH, CONTENTS_TOP - CONTENTS_BOTTOM});
    PopupLayout::AddButton(
        card, "Ok", PopupLayout::ButtonStyle::Go, {0, PopupLayout::ButtonRowY(CARD_HEIGHT)},
        {BUTTON_WIDTH, PopupLayout::BUTTON_HEIGHT}, "Label_BtnOK", popup->m_Label_BtnOK)
        ->onClick.AddListener([popup] { popup->OnOk(); });
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
