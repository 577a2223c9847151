/*
 * Builds the level-up dialog: a burst behind the item's picture, a column of texts and a pill that
 * carries a price. Build creates the hidden popup and its card, adds the parts from back to front
 * and stores them in PopupLevelUp, with AddLevelBox and AddUpgradeButton doing the composite ones.
 * Three parts start hidden for the popup to reveal: the burst, the grey face over the pill and the
 * "Max" label. Taps come back through OnOk and OnClose.
 */
#include "metagame/layout/popup_level_up_layout.h"

#include "metagame/layout/popup_layout.h"
#include "metagame/popup_level_up.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Text;
using platform::Vector2;
using Style = PopupLayout::LabelStyle;

constexpr Vector2 CARD_SIZE{PopupLayout::CARD_WIDTH, 580.0f};
constexpr Vector2 BURST_AT{0.0f, 130.0f};
constexpr Vector2 BURST_SIZE{300.0f, 300.0f};
// Shares its centre with the burst. The picture ends at 130 - 70 = 60, just above the level box,
// whose top is at 36 + 22 = 58.
constexpr Vector2 PICTURE_AT{0.0f, 130.0f};
constexpr Vector2 PICTURE_SIZE{140.0f, 140.0f};
constexpr Vector2 LV_BOX_AT{0.0f, 36.0f};
constexpr Vector2 LV_BOX_SIZE{150.0f, 44.0f};
constexpr float LV_FONT = 24.0f;
constexpr Vector2 CURRENT_AT{0.0f, -8.0f};
constexpr Vector2 CURRENT_SIZE{340.0f, 28.0f};
constexpr float CURRENT_FONT = 18.0f;
constexpr Vector2 CONTENTS_AT{0.0f, -46.0f};
constexpr Vector2 CONTENTS_SIZE{360.0f, 36.0f};
constexpr Vector2 COUNT_AT{0.0f, -88.0f};
constexpr Vector2 COUNT_SIZE{200.0f, 32.0f};
constexpr float COUNT_FONT = 24.0f;
// The lowest text, ending at -118 - 12 = -130; the pill below has its centre at -216 and its top
// at -172.
constexpr Vector2 SHORT_AT{0.0f, -118.0f};
constexpr Vector2 SHORT_SIZE{340.0f, 24.0f};
constexpr float SHORT_FONT = 16.0f;

constexpr Vector2 BUTTON_SIZE{280.0f, PopupLayout::BUTTON_HEIGHT};
// In the pill: the caption on the left, the coin and the price on the right.
constexpr Vector2 CAPTION_AT{-46.0f, 4.0f};
// Spans -121 to 29 in a pill that reaches 140 either way. The coin starts at 38 and the price box
// ends at 128.
constexpr Vector2 CAPTION_SIZE{150.0f, 56.0f};
constexpr Vector2 COIN_AT{52.0f, 4.0f};
constexpr Vector2 COIN_SIZE{28.0f, 28.0f};
constexpr Vector2 COST_AT{96.0f, 4.0f};
constexpr Vector2 COST_SIZE{64.0f, 40.0f};
constexpr float COST_FONT = 24.0f;
constexpr Vector2 MAX_SIZE{200.0f, 64.0f};
constexpr float MAX_FONT = 44.0f;
constexpr Color GREY_FACE{1.0f, 1.0f, 1.0f, 0.92f};
constexpr Color TOAST = Color::FromRgb(0xE8, 0xD2, 0xA8);

// Does what CreateBox does in popup_layout.cpp, which is local to that file and cannot be called
// from here.
GameObject* Box(const char* name, GameObject* parent, Vector2 at, Vector2 size) {
    GameObject* object = GameObject::CreateUI(name, parent);
    object->rectTransform()->SetAnchoredPosition(at);
    object->rectTransform()->SetSizeDelta(size);
    return object;
}

void AddLevelBox(GameObject* card, PopupLevelUp* popup) {
    GameObject* box = Box("LvBox", card, LV_BOX_AT, LV_BOX_SIZE);
    popup->m_LvBox = box->AddComponent<Image>();
    popup->m_LvBox->SetType(Image::Type::Sliced);
    // The box is decoration; a tap on it falls to the card.
    popup->m_LvBox->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*popup->m_LvBox, "popup_inset", TOAST);
    popup->m_LV = PopupLayout::AddLine(box, "LV", Style::Brown, {0, 0}, LV_BOX_SIZE, LV_FONT);
}

void AddUpgradeButton(GameObject* card, PopupLevelUp* popup) {
    // Shared by the pill and the "Max" label, so the two stand in the same place.
    const Vector2 row{0.0f, PopupLayout::ButtonRowY(CARD_SIZE.y)};
    platform::Button* button =
        PopupLayout::AddButton(card, "Ok", PopupLayout::ButtonStyle::Coins, row, BUTTON_SIZE,
                               "Label_BtnOK", popup->m_Label_BtnOK);
    button->onClick.AddListener([popup] { popup->OnOk(); });
    GameObject* pill = &button->gameObject();
    auto* caption = popup->m_Label_BtnOK->rectTransform();
    // AddButton stretched the caption across the pill. With those anchors a size of 150 would mean
    // 280 + 150 = 430, so they are brought to the centre before the size is set.
    caption->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    caption->SetAnchoredPosition(CAPTION_AT);
    caption->SetSizeDelta(CAPTION_SIZE);
    PopupLayout::AddPicture(pill, "Coin", "icon_coin_small", COIN_AT, COIN_SIZE);
    popup->m_Cost = PopupLayout::AddLine(pill, "Cost", Style::White, COST_AT, COST_SIZE, COST_FONT);
    // The price starts beside the coin however many digits it has.
    popup->m_Cost->SetAlignment(Text::Alignment::MiddleLeft);

    // The grey face over the orange one while pieces are missing; the pill still takes the
    // tap, and the dialog ignores it.
    GameObject* grey = GameObject::CreateUI("Grey", pill);
    grey->rectTransform()->Stretch();
    popup->m_Grey = grey->AddComponent<Image>();
    popup->m_Grey->SetType(Image::Type::Sliced);
    popup->m_Grey->SetRaycastTarget(false);
    // Has to come before SetSpriteOr. With the sprite found this colour stays; with it missing,
    // clear replaces it and no white plate covers the pill.
    popup->m_Grey->SetColor(GREY_FACE);
    PopupLayout::SetSpriteOr(*popup->m_Grey, "btn_grey", Color::Clear());
    // Disabled as a component, so the popup switches the grey face through the stored Image.
    popup->m_Grey->SetEnabled(false);

    // A child of the card, not of the pill, so its visibility does not depend on the pill's.
    GameObject* max = Box("Max", card, row, MAX_SIZE);
    popup->m_MaxLabel = PopupLayout::AddLine(max, "Label", Style::Gain, {0, 0}, MAX_SIZE, MAX_FONT);
    popup->m_Max = max;
    max->SetActive(false);
}

}  // namespace

PopupLevelUp* PopupLevelUpLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupLevelUp");
    auto* popup = object->AddComponent<PopupLevelUp>();
    GameObject* card = PopupLayout::AddCard(object, CARD_SIZE);
    popup->m_Title = PopupLayout::AddTitle(card);

    // Added before the item's picture so that it glows from behind it.
    Image* glow = PopupLayout::AddPicture(card, "Burst", "level_up_burst", BURST_AT, BURST_SIZE);
    // Nothing rather than a plain square while the art is missing.
    if (glow->sprite() == nullptr)
        glow->SetColor(Color::Clear());
    GameObject* burst = &glow->gameObject();
    // Hidden as an object, which is also what the popup's field holds.
    burst->SetActive(false);
    popup->m_Burst = burst;
    // A starting sprite only; the image is stored so that the popup can show another.
    popup->m_Item = PopupLayout::AddPicture(card, "Item", "char_01_base", PICTURE_AT, PICTURE_SIZE);
    AddLevelBox(card, popup);
    popup->m_CurDescription = PopupLayout::AddLine(card, "CurDescription", Style::Brown, CURRENT_AT,
                                                   CURRENT_SIZE, CURRENT_FONT);
    popup->m_Contents = PopupLayout::AddContents(card, CONTENTS_AT, CONTENTS_SIZE);
    // AddContents makes plain text, while the lines around this one are bold.
    popup->m_Contents->SetBold(true);
    popup->m_Cnt =
        PopupLayout::AddLine(card, "Cnt", Style::Brown, COUNT_AT, COUNT_SIZE, COUNT_FONT);
    popup->m_Short =
        PopupLayout::AddLine(card, "Short", Style::Brown, SHORT_AT, SHORT_SIZE, SHORT_FONT);
    AddUpgradeButton(card, popup);
    // Added last, so the X lies above the card's other parts.
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
