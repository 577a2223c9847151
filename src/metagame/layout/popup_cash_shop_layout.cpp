#include "metagame/layout/popup_cash_shop_layout.h"

#include "metagame/layout/popup_layout.h"
#include "metagame/popup_cash_shop.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

// This desktop game sells nothing for money, so the shop holds no paid coin packs: the
// video offer is all it has.

namespace MetaGame {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Text;
using platform::Vector2;
using Style = PopupLayout::LabelStyle;

constexpr float CARD_HEIGHT = 440.0f;
constexpr Vector2 WELL_SIZE{340.0f, 210.0f};
constexpr float WELL_Y = 40.0f;
// In the well, from its centre.
constexpr Vector2 HEADING_AT{0.0f, 78.0f};
constexpr Vector2 HEADING_SIZE{300.0f, 38.0f};
constexpr float HEADING_FONT = 24.0f;
constexpr Vector2 COINS_AT{0.0f, 6.0f};
constexpr Vector2 COINS_SIZE{120.0f, 120.0f};
constexpr Vector2 OFFER_AT{0.0f, -78.0f};
constexpr Vector2 OFFER_SIZE{300.0f, 42.0f};
constexpr float OFFER_FONT = 26.0f;

constexpr Vector2 BUTTON_SIZE{260.0f, PopupLayout::BUTTON_HEIGHT};
// The waiting pill is a little smaller, so no edge of it shows round the video pill.
constexpr Vector2 WAIT_SIZE{252.0f, 84.0f};
constexpr float ICON_FROM_LEFT = 44.0f;
constexpr float CAPTION_SHIFT = 20.0f;
constexpr Vector2 VIDEO_ICON{40.0f, 36.0f};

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

// A pill with the video icon at its left end and its caption beside it.
platform::Button* AddVideoPill(GameObject* card, const char* name, PopupLayout::ButtonStyle style,
                               Vector2 size, const char* captionName, Text*& caption) {
    const Vector2 centre{0.0f, PopupLayout::ButtonRowY(CARD_HEIGHT)};
    platform::Button* button =
        PopupLayout::AddButton(card, name, style, centre, size, captionName, caption);
    PopupLayout::AddPicture(&button->gameObject(), "Icon", "icon_video",
                            {-size.x / 2.0f + ICON_FROM_LEFT, 4.0f}, VIDEO_ICON);
    auto* label = caption->rectTransform();
    label->SetAnchoredPosition(label->anchoredPosition() + Vector2{CAPTION_SHIFT, 0.0f});
    label->SetSizeDelta(label->sizeDelta() - Vector2{CAPTION_SHIFT * 2.0f, 0.0f});
    return button;
}

}  // namespace

PopupCashShop* PopupCashShopLayout::Build(platform::GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupCashShop");
    auto* popup = object->AddComponent<PopupCashShop>();
    GameObject* card = PopupLayout::AddCard(object, {PopupLayout::CARD_WIDTH, CARD_HEIGHT});
    popup->m_Title = PopupLayout::AddTitle(card);

    GameObject* well = AddWell(card);
    PopupLayout::AddPicture(well, "Coins", "reward_coin", COINS_AT, COINS_SIZE);
    popup->m_Rewards[PopupCashShop::VIDEO_OFFER] =
        PopupLayout::AddLine(well, "Reward", Style::Brown, OFFER_AT, OFFER_SIZE, OFFER_FONT);
    // On the card like every popup's body text, over the well's top.
    popup->m_Contents =
        PopupLayout::AddLine(card, "Contents", Style::Brown, HEADING_AT + Vector2{0.0f, WELL_Y},
                             HEADING_SIZE, HEADING_FONT);

    // In the video pill's place while the offer waits.
    platform::Button* wait = AddVideoPill(card, "AdWait", PopupLayout::ButtonStyle::Cancel,
                                          WAIT_SIZE, "AdTimer", popup->m_AdTimer);
    // A face, not a control: it neither reacts nor greys out.
    wait->SetEnabled(false);
    popup->m_AdWait = &wait->gameObject();
    platform::Button* ads = AddVideoPill(card, "Ads", PopupLayout::ButtonStyle::Video, BUTTON_SIZE,
                                         "Label_Ads", popup->m_Label_Ads);
    ads->onClick.AddListener([popup] { popup->OnAds(); });
    popup->m_AdsBtn = &ads->gameObject();

    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace MetaGame
