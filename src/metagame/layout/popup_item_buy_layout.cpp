/*
 * Builds the purchase dialog for a single item, yet creates a picture for each item in the stock,
 * stacked at the well's centre. The popup gets them in m_Item, along with the labels for title,
 * description and price, and can so turn to another item without a rebuild. The price pill is also
 * the buy button: its click goes to OnOk, and the X to OnClose.
 */
#include "metagame/layout/popup_item_buy_layout.h"

#include <fmt/format.h>

#include "metagame/layout/popup_layout.h"
#include "metagame/popup_item_buy.h"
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

constexpr float CARD_HEIGHT = 470.0f;
constexpr Vector2 WELL_SIZE{140.0f, 140.0f};
constexpr float WELL_Y = 85.0f;
constexpr Vector2 PICTURE_SIZE{96.0f, 96.0f};
constexpr float CONTENTS_TOP = 5.0f;
// The well ends at y 15, so text starting at 5 keeps 10 below it.
constexpr float CONTENTS_BOTTOM = -100.0f;
constexpr float CONTENTS_WIDTH = 356.0f;
constexpr Vector2 PRICE_SIZE{240.0f, PopupLayout::BUTTON_HEIGHT};
// The coin sits at the pill's left end; the price keeps clear of it.
constexpr float ICON_FROM_LEFT = 44.0f;
constexpr float CAPTION_SHIFT = 20.0f;
constexpr Vector2 COIN_ICON{32.0f, 32.0f};

constexpr Color TOAST = Color::FromRgb(0xE8, 0xD2, 0xA8);

GameObject* AddWell(GameObject* card) {
    GameObject* well = GameObject::CreateUI("Well", card);
    well->rectTransform()->SetAnchoredPosition({0.0f, WELL_Y});
    well->rectTransform()->SetSizeDelta(WELL_SIZE);
    auto* image = well->AddComponent<Image>();
    image->SetType(Image::Type::Sliced);
    image->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*image, "popup_inset", TOAST);
    return well;
}

// Makes the pill that both shows the price and buys. AddButton has to run first, since it sets
// m_Cost, and the label is then moved through that pointer.
void AddPriceButton(GameObject* card, PopupItemBuy* popup) {
    const Vector2 centre{0.0f, PopupLayout::ButtonRowY(CARD_HEIGHT)};
    platform::Button* button = PopupLayout::AddButton(card, "Ok", PopupLayout::ButtonStyle::Coins,
                                                      centre, PRICE_SIZE, "Cost", popup->m_Cost);
    // The coin's centre is at -120 + 44 = -76, so it covers x from -92 to -60 on the pill.
    PopupLayout::AddPicture(&button->gameObject(), "Icon", "icon_coin_small",
                            {-PRICE_SIZE.x / 2.0f + ICON_FROM_LEFT, 4.0f}, COIN_ICON);
    auto* label = popup->m_Cost->rectTransform();
    // The shift of 20 and the cut of 40 cancel at the right edge, so only the left edge moves, by
    // 40, to make room for the coin.
    label->SetAnchoredPosition(label->anchoredPosition() + Vector2{CAPTION_SHIFT, 0.0f});
    label->SetSizeDelta(label->sizeDelta() - Vector2{CAPTION_SHIFT * 2.0f, 0.0f});
    button->onClick.AddListener([popup] { popup->OnOk(); });
}

}  // namespace

PopupItemBuy* PopupItemBuyLayout::Build(platform::GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupItemBuy");
    auto* popup = object->AddComponent<PopupItemBuy>();
    GameObject* card = PopupLayout::AddCard(object, {PopupLayout::CARD_WIDTH, CARD_HEIGHT});
    popup->m_Title = PopupLayout::AddTitle(card);
    GameObject* well = AddWell(card);
    // Items count from 1 in sprite and object names and from 0 in the array: shop_item_1 goes to
    // m_Item[0]. The pictures are not hidden here, so the popup has to leave just one showing.
    for (int idx = 1; idx <= ItemStock::COUNT; ++idx) {
        const std::string sprite = fmt::format("shop_item_{}", idx);
        popup->m_Item[static_cast<size_t>(idx - 1)] = PopupLayout::AddPicture(
            well, fmt::format("Item{}", idx), sprite.c_str(), {0.0f, 0.0f}, PICTURE_SIZE);
    }
    // Edges at 5 and -100 give a centre at -47.5 and a height of 105.
    popup->m_Contents = PopupLayout::AddContents(card, {0, (CONTENTS_TOP + CONTENTS_BOTTOM) / 2.0f},
                                                 {CONTENTS_WIDTH, CONTENTS_TOP - CONTENTS_BOTTOM});
    AddPriceButton(card, popup);
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
