/*
 * Builds the item shop dialog and wires it to its popup component. Build makes the hidden popup
 * object, puts PopupItemShop on it, then fills a card from back to front. The counts, names,
 * equipped looks and marks are stored in the component's fields as they are made, so the popup can
 * reach them later without a search by name. Control runs the other way through the button
 * listeners, which call OnSelectItem, OnOk and OnClose on that same component.
 */
#include "metagame/layout/popup_item_shop_layout.h"

#include <fmt/format.h>

#include "metagame/layout/popup_layout.h"
#include "metagame/popup_item_shop.h"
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
using platform::Vector2;
using Style = PopupLayout::LabelStyle;

constexpr float CARD_WIDTH = 460.0f;
constexpr float CARD_HEIGHT = 470.0f;
constexpr Vector2 START_SIZE{240.0f, PopupLayout::BUTTON_HEIGHT};
// The hint between the slots and the start pill.
constexpr Vector2 HINT_AT{0.0f, -62.0f};
constexpr Vector2 HINT_SIZE{380.0f, 46.0f};

// Slots of 130 x 170, 6 apart, inside the frame's cream.
constexpr Vector2 SLOT_SIZE{130.0f, 170.0f};
// 130 of slot and 6 of gap. Three slots reach 136 + 65 = 201 from the centre, inside the cream,
// which ends at 230 - 22 = 208 on this card.
constexpr float SLOT_STEP = 136.0f;
constexpr float SLOT_Y = 50.0f;
constexpr Vector2 PICTURE_SIZE{96.0f, 96.0f};
constexpr Vector2 PICTURE_AT{0.0f, 30.0f};
constexpr Vector2 NAME_AT{0.0f, -34.0f};
constexpr Vector2 NAME_SIZE{118.0f, 28.0f};
constexpr float NAME_FONT = 17.0f;
constexpr Vector2 COUNT_AT{0.0f, -60.0f};
constexpr Vector2 COUNT_SIZE{100.0f, 38.0f};
constexpr float COUNT_FONT = 24.0f;
// Used at COUNT_AT as well, so the equipped caption stands exactly where the count was.
constexpr Vector2 EQUIPPED_SIZE{118.0f, 30.0f};
constexpr float EQUIPPED_FONT = 18.0f;
// The mark sits on the slot's top-right corner, a little outside it but clear of the next slot.
constexpr Vector2 MARK_SIZE{48.0f, 48.0f};
// The right edge is at 44 + 24 = 68, 3 past the slot's own 65, while the next slot starts at 136 -
// 65 = 71.
constexpr Vector2 MARK_AT{44.0f, 72.0f};

// Flat colours in the slot's place should its sprite fail to load.
constexpr Color DOUGH = Color::FromRgb(0xF2, 0xC5, 0x7C);
constexpr Color MINT = Color::FromRgb(0x7B, 0xCF, 0x9E);

GameObject* AddEquippedLook(GameObject* slot, platform::Text*& caption) {
    GameObject* look = GameObject::CreateUI("Equipped", slot);
    look->rectTransform()->Stretch();
    auto* face = look->AddComponent<Image>();
    // The look lies over the slot's face, so it has to let taps through to the button below it.
    face->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*face, "shop_slot_equipped", MINT);
    caption =
        PopupLayout::AddLine(look, "Label", Style::White, COUNT_AT, EQUIPPED_SIZE, EQUIPPED_FONT);
    // Switched off as a whole object, so the caption disappears together with the face.
    look->SetActive(false);
    return look;
}

// Slot k: drawn bottom to top, so the equipped look covers the plain slot and its count
// but not the picture and the name.
void AddSlot(GameObject* card, PopupItemShop* popup, int idx) {
    // Items count from 1 and the popup's arrays from 0: item 3 fills index 2.
    const size_t k = static_cast<size_t>(idx - 1);
    GameObject* slot = GameObject::CreateUI(fmt::format("SelectItem{}", idx), card);
    // Item 2 is the middle one, so items 1, 2 and 3 land at x = -136, 0 and 136. The row is
    // centred for three slots only.
    slot->rectTransform()->SetAnchoredPosition({SLOT_STEP * static_cast<float>(idx - 2), SLOT_Y});
    slot->rectTransform()->SetSizeDelta(SLOT_SIZE);
    auto* face = slot->AddComponent<Image>();
    PopupLayout::SetSpriteOr(*face, "shop_slot", DOUGH);
    auto* button = slot->AddComponent<platform::Button>();
    button->SetTargetGraphic(face);
    // The number is captured by value, so each slot reports its own item after the loop has moved
    // on.
    button->onClick.AddListener([popup, idx] { popup->OnSelectItem(idx); });

    popup->m_ItemCnts[k] =
        PopupLayout::AddLine(slot, "Count", Style::Brown, COUNT_AT, COUNT_SIZE, COUNT_FONT);
    popup->m_EquipedObjs[k] = AddEquippedLook(slot, popup->m_EquipedLabels[k]);
    // Kept in a named string so that the c_str pointer stays valid during the call below.
    const std::string picture = fmt::format("shop_item_{}", idx);
    PopupLayout::AddPicture(slot, "Picture", picture.c_str(), PICTURE_AT, PICTURE_SIZE);
    popup->m_ItemNames[k] =
        PopupLayout::AddLine(slot, "Name", Style::Brown, NAME_AT, NAME_SIZE, NAME_FONT);
    Image* mark = PopupLayout::AddPicture(slot, "EquipMark", "equip_mark", MARK_AT, MARK_SIZE);
    // Only the image is disabled, not its object, so the mark appears by enabling the Image stored
    // here.
    mark->SetEnabled(false);
    popup->m_EquipMark[k] = mark;
}

}  // namespace

PopupItemShop* PopupItemShopLayout::Build(platform::GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupItemShop");
    // The object is already inactive at this point, so the fields below are filled before the
    // component first wakes.
    auto* popup = object->AddComponent<PopupItemShop>();
    GameObject* card = PopupLayout::AddCard(object, {CARD_WIDTH, CARD_HEIGHT});
    popup->m_Title = PopupLayout::AddTitle(card);
    for (int idx = 1; idx <= ItemStock::COUNT; ++idx)
        AddSlot(card, popup, idx);
    popup->m_Contents = PopupLayout::AddContents(card, HINT_AT, HINT_SIZE);
    PopupLayout::AddButton(card, "Ok", PopupLayout::ButtonStyle::Go,
                           {0, PopupLayout::ButtonRowY(CARD_HEIGHT)}, START_SIZE, "Label_BtnOK",
                           popup->m_Label_BtnOK)
        ->onClick.AddListener([popup] { popup->OnOk(); });
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
