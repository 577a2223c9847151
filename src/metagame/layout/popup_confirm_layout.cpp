/*
 * Builds the two-button question dialog. The title, body and both captions are created without
 * wording and stored in the popup's fields, so the same card can serve different questions. The
 * pills and the X each call their own popup method, which lets the popup tell a refusal from a
 * plain close.
 */
#include "metagame/layout/popup_confirm_layout.h"

#include "metagame/layout/popup_layout.h"
#include "metagame/popup_confirm.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace MetaGame {
namespace {

constexpr float CARD_HEIGHT = 360.0f;
constexpr float BUTTON_WIDTH = 168.0f;
// Centre of each pill from the card's middle: a gap of 16 between them.
constexpr float BUTTON_X = 92.0f;
constexpr float CONTENTS_TOP = 105.0f;
constexpr float CONTENTS_BOTTOM = -50.0f;
constexpr float CONTENTS_WIDTH = 356.0f;

}  // namespace

PopupConfirm* PopupConfirmLayout::Build(platform::GameObject* layer) {
    platform::GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupConfirm");
    auto* popup = object->AddComponent<PopupConfirm>();
    platform::GameObject* card =
        PopupLayout::AddCard(object, {PopupLayout::CARD_WIDTH, CARD_HEIGHT});
    popup->m_Title = PopupLayout::AddTitle(card);
    // The body is set by its top and bottom edges and turned into a centre and a height: 105 and
    // -50 give a centre at 27.5 and a height of 155. Change the edges, and both follow.
    popup->m_Contents = PopupLayout::AddContents(card, {0, (CONTENTS_TOP + CONTENTS_BOTTOM) / 2.0f},
                                                 {CONTENTS_WIDTH, CONTENTS_TOP - CONTENTS_BOTTOM});
    float row = PopupLayout::ButtonRowY(CARD_HEIGHT);
    platform::Vector2 size{BUTTON_WIDTH, PopupLayout::BUTTON_HEIGHT};
    PopupLayout::AddButton(card, "Left", PopupLayout::ButtonStyle::Cancel, {-BUTTON_X, row}, size,
                           "Label_BtnLeft", popup->m_Label_BtnLeft)
        ->onClick.AddListener([popup] { popup->OnLeft(); });
    PopupLayout::AddButton(card, "Right", PopupLayout::ButtonStyle::Go, {BUTTON_X, row}, size,
                           "Label_BtnRight", popup->m_Label_BtnRight)
        ->onClick.AddListener([popup] { popup->OnRight(); });
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
