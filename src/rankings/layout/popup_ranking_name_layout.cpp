/*
 * Builds the popup in which the player types a ranking name, and ties its controls to
 * PopupRankingName. Build places the caption, the input field and the OK button on the card and
 * stores the field and the labels in the component. Keyboard and pointer lead to the same two
 * handlers: submitting the field or pressing OK calls OnOk, cancelling the field or pressing the X
 * calls OnClose.
 */
#include "rankings/layout/popup_ranking_name_layout.h"

#include "metagame/layout/popup_layout.h"
#include "metagame/localized_text.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "rankings/popup_ranking_name.h"

namespace Rankings {
namespace {

using MetaGame::PopupLayout;
using platform::Color;
using platform::GameObject;
using platform::Vector2;
using Style = PopupLayout::LabelStyle;

constexpr Vector2 CARD_SIZE{420.0f, 360.0f};
constexpr Vector2 CAPTION_AT{0.0f, 72.0f};
constexpr Vector2 CAPTION_SIZE{340.0f, 32.0f};
constexpr float CAPTION_FONT = 22.0f;
// The field spans -18 to 46 and the caption above it 56 to 88, which leaves 10 units between them.
constexpr Vector2 FIELD_AT{0.0f, 14.0f};
constexpr Vector2 FIELD_SIZE{340.0f, 64.0f};
constexpr Vector2 OK_SIZE{220.0f, PopupLayout::BUTTON_HEIGHT};
constexpr Color INSET = Color::FromRgb(0xFF, 0xFB, 0xF0);

platform::InputField* AddField(GameObject* card) {
    platform::InputField* field = platform::InputField::Create("NameInput", card);
    field->gameObject().rectTransform()->SetAnchoredPosition(FIELD_AT);
    field->gameObject().rectTransform()->SetSizeDelta(FIELD_SIZE);
    // Restyles the Image that InputField::Create has already put on the object; this code depends
    // on it being there.
    auto* box = field->gameObject().GetComponent<platform::Image>();
    box->SetType(platform::Image::Type::Sliced);
    PopupLayout::SetSpriteOr(*box, "popup_inset", INSET);
    return field;
}

}  // namespace

PopupRankingName* PopupRankingNameLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupRankingName");
    auto* popup = object->AddComponent<PopupRankingName>();
    GameObject* card = PopupLayout::AddCard(object, CARD_SIZE);
    popup->m_Title = PopupLayout::AddTitle(card);
    popup->m_Title->gameObject().AddComponent<MetaGame::LocalizedText>()->key = "UI_NAME_TITLE";
    platform::Text* caption =
        PopupLayout::AddLine(card, "Caption", Style::Brown, CAPTION_AT, CAPTION_SIZE, CAPTION_FONT);
    caption->gameObject().AddComponent<MetaGame::LocalizedText>()->key = "UI_NAME";
    popup->m_NameInput = AddField(card);
    // OnOk can therefore arrive from the field as well as from the button, so it cannot assume a
    // click.
    popup->m_NameInput->onSubmit.AddListener([popup] { popup->OnOk(); });
    popup->m_NameInput->onCancel.AddListener([popup] { popup->OnClose(); });

    // m_Label_BtnOK is filled by this call and must not be used before it.
    platform::Button* ok = PopupLayout::AddButton(card, "Ok", PopupLayout::ButtonStyle::Go,
                                                  {0.0f, PopupLayout::ButtonRowY(CARD_SIZE.y)},
                                                  OK_SIZE, "Label", popup->m_Label_BtnOK);
    ok->onClick.AddListener([popup] { popup->OnOk(); });
    popup->m_Label_BtnOK->gameObject().AddComponent<MetaGame::LocalizedText>()->key = "UI_OK";
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace Rankings
