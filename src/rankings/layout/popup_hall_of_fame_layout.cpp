/*
 * Builds the hall-of-fame popup and connects its controls to the PopupHallOfFame component. Build
 * adds the component before the card's contents, because the helpers write the labels, arrows and
 * button row they create straight into its fields. The texts that depend on the chosen week stay
 * unset here; the popup fills them when it is enabled and whenever the week changes. Parts that
 * disappear for a shared picture are kept as separate objects, so the popup can switch each one
 * off and on.
 */
#include "rankings/layout/popup_hall_of_fame_layout.h"

#include <fmt/format.h>

#include "metagame/layout/popup_layout.h"
#include "metagame/localized_text.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rankings/popup_hall_of_fame.h"

namespace Rankings {
namespace {

using MetaGame::PopupLayout;
using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Text;
using platform::Vector2;
using Style = PopupLayout::LabelStyle;

constexpr Vector2 CARD_SIZE{460.0f, 720.0f};
constexpr float CARD_Y = -6.0f;
constexpr float WEEK_Y = 262.0f;
constexpr Vector2 WEEK_SIZE{250.0f, 40.0f};
constexpr float WEEK_FONT = 22.0f;
// With a hit area 88 wide, each arrow reaches from 132 to 220 off the centre: clear of the week
// text, whose box ends at 125, and inside the card's edge at 230.
constexpr float ARROW_X = 176.0f;
constexpr Vector2 ARROW_HIT{88.0f, 88.0f};
constexpr Vector2 ARROW_ICON{60.0f, 60.0f};
// The places: two columns of five in a recessed panel, the first three on gold plates.
constexpr Vector2 PANEL_AT{0.0f, 3.0f};
constexpr Vector2 PANEL_SIZE{430.0f, 438.0f};
// Plates 196 wide centred at 104 leave a gap of 12 between the columns and 13 to the panel's
// edges.
constexpr float COLUMN_X = 104.0f;
// Measured from the card's centre, not the panel's; AddPlaces converts it.
constexpr float FIRST_ROW_Y = 171.0f;
constexpr float ROW_STEP = 84.0f;
constexpr int ROWS = 5;
constexpr Vector2 PLACE_SIZE{196.0f, 76.0f};
constexpr Vector2 PLACE_TEXT_AT{0.0f, 3.0f};
constexpr Vector2 PLACE_TEXT_SIZE{172.0f, 58.0f};
constexpr float PLACE_FONT = 19.0f;
constexpr int TOP_PLACES = 3;
constexpr float BUTTON_X = 102.0f;
constexpr Vector2 BUTTON_SIZE{190.0f, PopupLayout::BUTTON_HEIGHT};
constexpr Vector2 SHARE_TITLE_SIZE{400.0f, 60.0f};
constexpr float SHARE_TITLE_FONT = 30.0f;
constexpr Color INSET = Color::FromRgb(0xF3, 0xE3, 0xC4);
constexpr Color CREAM = Color::FromRgb(0xFF, 0xF4, 0xDC);
constexpr Color ORANGE = Color::FromRgb(0xFF, 0x93, 0x21);

// Returns the hit object and not the icon, because the caller finds the Button on it and the popup
// hides the whole arrow through it.
GameObject* Arrow(GameObject* card, const char* name, const char* sprite, float x) {
    GameObject* hit = GameObject::CreateUI(name, card);
    hit->rectTransform()->SetAnchoredPosition({x, WEEK_Y});
    hit->rectTransform()->SetSizeDelta(ARROW_HIT);
    // An invisible hit area larger than the arrow, for thumbs.
    hit->AddComponent<Image>()->SetColor(Color::Clear());
    Image* icon = PopupLayout::AddPicture(hit, "Icon", sprite, {0.0f, 0.0f}, ARROW_ICON);
    if (icon->sprite() == nullptr)
        icon->SetColor(ORANGE);
    // The icon is the button's graphic, since the hit area's own image is fully transparent and
    // could show no change of state.
    hit->AddComponent<platform::Button>()->SetTargetGraphic(icon);
    return hit;
}

void AddWeekRow(GameObject* card, PopupHallOfFame* popup) {
    popup->m_Title =
        PopupLayout::AddLine(card, "Week", Style::Brown, {0.0f, WEEK_Y}, WEEK_SIZE, WEEK_FONT);
    popup->m_Left = Arrow(card, "Left", "btn_left", -ARROW_X);
    popup->m_Left->GetComponent<platform::Button>()->onClick.AddListener(
        [popup] { popup->OnLeft(); });
    popup->m_Right = Arrow(card, "Right", "btn_right", ARROW_X);
    popup->m_Right->GetComponent<platform::Button>()->onClick.AddListener(
        [popup] { popup->OnRight(); });
}

void AddPlaces(GameObject* card, PopupHallOfFame* popup) {
    GameObject* panel = GameObject::CreateUI("Places", card);
    panel->rectTransform()->SetAnchoredPosition(PANEL_AT);
    panel->rectTransform()->SetSizeDelta(PANEL_SIZE);
    auto* inset = panel->AddComponent<Image>();
    inset->SetType(Image::Type::Sliced);
    inset->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*inset, "popup_inset", INSET);
    for (int i = 0; i < PopupHallOfFame::RANK_LABELS; ++i) {
        // Down the left column first, then the right, as places are read.
        const float x = i < ROWS ? -COLUMN_X : COLUMN_X;
        // Place 7, for example, has i = 6: right column, row 1, y = 171 - 84 = 87 on the card. The
        // plate is a child of the panel, whose centre is at 3, so it is placed at 87 - 3 = 84.
        const float y = FIRST_ROW_Y - ROW_STEP * static_cast<float>(i % ROWS);
        Image* plate = PopupLayout::AddPicture(panel, fmt::format("Place{}", i + 1),
                                               i < TOP_PLACES ? "fame_place_top" : "fame_place",
                                               {x, y - PANEL_AT.y}, PLACE_SIZE);
        if (plate->sprite() == nullptr)
            plate->SetColor(CREAM);
        Text* label = PopupLayout::AddLine(&plate->gameObject(), "Rank", Style::Brown,
                                           PLACE_TEXT_AT, PLACE_TEXT_SIZE, PLACE_FONT);
        label->SetLineSpacing(1.05f);
        popup->m_Ranks[static_cast<size_t>(i)] = label;
    }
}

void AddButtons(GameObject* card, PopupHallOfFame* popup) {
    const float y = PopupLayout::ButtonRowY(CARD_SIZE.y);
    GameObject* row = GameObject::CreateUI("Buttons", card);
    row->rectTransform()->SetAnchoredPosition({0.0f, y});
    row->rectTransform()->SetSizeDelta({CARD_SIZE.x, BUTTON_SIZE.y});
    // One parent for both buttons lets the popup hide them in one step. The share title below
    // hangs on the card instead, or it would vanish along with them.
    popup->m_Buttons = row;
    PopupLayout::AddButton(row, "Ok", PopupLayout::ButtonStyle::Go, {-BUTTON_X, 0.0f}, BUTTON_SIZE,
                           "Label", popup->m_Label_BtnOK)
        ->onClick.AddListener([popup] { popup->OnOk(); });
    popup->m_Label_BtnOK->gameObject().AddComponent<MetaGame::LocalizedText>()->key = "UI_SHARE";
    // The popup has no field for this label, so a local receives it from AddButton for the key.
    Text* caption = nullptr;
    PopupLayout::AddButton(row, "SharePicture", PopupLayout::ButtonStyle::Video, {BUTTON_X, 0.0f},
                           BUTTON_SIZE, "Label", caption)
        ->onClick.AddListener([popup] { popup->OnSharePicture(); });
    caption->gameObject().AddComponent<MetaGame::LocalizedText>()->key = "UI_SHARE_PICTURE";

    Text* title = PopupLayout::AddLine(card, "ShareTitle", Style::Gain, {0.0f, y}, SHARE_TITLE_SIZE,
                                       SHARE_TITLE_FONT);
    title->gameObject().AddComponent<MetaGame::LocalizedText>()->key = "UI_SHARE_TITLE";
    popup->m_ShareTitle = &title->gameObject();
    popup->m_ShareTitle->SetActive(false);
}

}  // namespace

PopupHallOfFame* PopupHallOfFameLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupHallOfFame");
    auto* popup = object->AddComponent<PopupHallOfFame>();
    GameObject* card = PopupLayout::AddCard(object, CARD_SIZE);
    card->rectTransform()->SetAnchoredPosition({0.0f, CARD_Y});
    // Neither this heading nor the week line gets a LocalizedText: PopupHallOfFame writes them
    // itself, in OnEnable and SetView.
    popup->m_Heading = PopupLayout::AddTitle(card);
    AddWeekRow(card, popup);
    AddPlaces(card, popup);
    AddButtons(card, popup);
    platform::Button* close = PopupLayout::AddCloseButton(card);
    close->onClick.AddListener([popup] { popup->OnClose(); });
    popup->m_Close = &close->gameObject();
    return popup;
}

}  // namespace Rankings
