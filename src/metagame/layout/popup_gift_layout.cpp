/*
 * Builds the gift box choice: a row of boxes, each with all its possible looks stacked in place,
 * and under them the pills for what follows. The popup receives the layers in arrays indexed by
 * box and switches between them, so little is created after this point. A click on a box reports
 * its number counted from 1, while the arrays count from 0. The layers are created back to front,
 * so the order of the calls decides what covers what.
 */
#include "metagame/layout/popup_gift_layout.h"

#include <fmt/format.h>

#include <string>

#include "metagame/gift_box_wobble.h"
#include "metagame/label_fit.h"
#include "metagame/layout/popup_layout.h"
#include "metagame/popup_gift.h"
#include "platform/core/color.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/render/sprite_library.h"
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

constexpr Vector2 CARD_SIZE{452.0f, 560.0f};
constexpr Vector2 HINT_AT{0.0f, 178.0f};
constexpr Vector2 HINT_SIZE{380.0f, 56.0f};
constexpr float BOX_Y = 50.0f;
// A step of 136 leaves 6 between boxes 130 wide; the row of three takes 402 of the card's 452.
constexpr float BOX_STEP = 136.0f;
constexpr Vector2 BOX_SIZE{130.0f, 130.0f};
constexpr Vector2 ICON_AT{0.0f, 14.0f};
constexpr Vector2 ICON_SIZE{72.0f, 72.0f};
constexpr Vector2 AMOUNT_AT{0.0f, -86.0f};
constexpr Vector2 AMOUNT_SIZE{126.0f, 36.0f};
constexpr float AMOUNT_FONT = 26.0f;
// The pieces gauge is laid out at its full size and shown at a little over half of it.
constexpr Vector2 PIECES_AT{0.0f, -128.0f};
constexpr float PIECES_SCALE = 0.58f;
// The full width is the empty width plus the range the fill can gain, so a full gauge ends exactly
// at the panel's right edge.
constexpr Vector2 PIECES_SIZE{PopupGift::BREAD_GAUGE_EMPTY_WIDTH + PopupGift::BREAD_GAUGE_RANGE,
                              PopupGift::BREAD_GAUGE_HEIGHT};
constexpr Vector2 PIECES_LABEL_SIZE{128.0f, 40.0f};
constexpr float PIECES_FONT = 18.0f;
constexpr Vector2 EXTRA_SIZE{300.0f, PopupLayout::BUTTON_HEIGHT};
constexpr Vector2 OK_SIZE{220.0f, PopupLayout::BUTTON_HEIGHT};
constexpr float ICON_FROM_LEFT = 44.0f;
constexpr float CAPTION_SHIFT = 20.0f;
constexpr Vector2 VIDEO_ICON{40.0f, 36.0f};

constexpr Color GREY = Color::FromRgb(0x8C, 0x84, 0x7C, 190);
constexpr Color GAUGE_BACK = Color::FromRgb(0x6B, 0x3E, 0x26);
constexpr Color GAUGE_GOLD = Color::FromRgb(0xFF, 0xC5, 0x33);
constexpr Color BOX_RED = Color::FromRgb(0xE8, 0x50, 0x5B);
constexpr Color BOX_CREAM = Color::FromRgb(0xF2, 0xC5, 0x7C);

GameObject* Box(const std::string& name, GameObject* parent, Vector2 at, Vector2 size) {
    GameObject* object = GameObject::CreateUI(name, parent);
    object->rectTransform()->SetAnchoredPosition(at);
    object->rectTransform()->SetSizeDelta(size);
    return object;
}

// The fallback colour is applied only when the sprite was not found, so loaded art keeps its own
// colours. A clear fallback makes a missing picture vanish instead of showing a block.
Image* Picture(GameObject* parent, const char* name, const char* sprite, Vector2 at, Vector2 size,
               Color fallback) {
    Image* image = PopupLayout::AddPicture(parent, name, sprite, at, size);
    if (image->sprite() == nullptr)
        image->SetColor(fallback);
    return image;
}

Image* Sliced(GameObject* object, const char* sprite, Color fallback) {
    auto* image = object->AddComponent<Image>();
    image->SetType(Image::Type::Sliced);
    image->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*image, sprite, fallback);
    return image;
}

// The popup gives it the sprite of the kind it draws.
Image* RewardIcon(GameObject* reward, const char* name) {
    auto* icon = Box(name, reward, ICON_AT, ICON_SIZE)->AddComponent<Image>();
    icon->SetPreserveAspect(true);
    icon->SetRaycastTarget(false);
    icon->SetEnabled(false);
    return icon;
}

// The order matters to whoever indexes m_RewardType: the coin is at 0 and bread n at n, so index 3
// holds char_03_base. A new kind put in between would shift the breads after it.
std::vector<platform::SpritePtr> RewardSprites() {
    std::vector<platform::SpritePtr> sprites{platform::SpriteLibrary::Get("reward_coin")};
    for (int bread = 1; bread <= 8; ++bread)
        sprites.push_back(platform::SpriteLibrary::Get(fmt::format("char_{:02}_base", bread)));
    return sprites;
}

// Builds the pieces gauge under one box, hidden until the popup turns it on. The fill is made
// before the count so that the words lie over it.
void BuildPieces(PopupGift* popup, GameObject* reward, size_t pos) {
    GameObject* panel = Box("BreadGauge", reward, PIECES_AT, PIECES_SIZE);
    panel->transform().SetLocalScale(PIECES_SCALE);
    Sliced(panel, "gift_gauge_bg", GAUGE_BACK);
    GameObject* fill = Box("Gauge", panel, {0.0f, 0.0f},
                           {PopupGift::BREAD_GAUGE_EMPTY_WIDTH, PopupGift::BREAD_GAUGE_HEIGHT});
    // Anchor and pivot both sit at the left middle, so a wider fill grows to the right only. With
    // a centred pivot it would spread both ways and leave the panel.
    fill->rectTransform()->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    fill->rectTransform()->SetPivot({0.0f, 0.5f});
    Sliced(fill, "gift_gauge_fill", GAUGE_GOLD);
    popup->m_BreadCntGauges[pos] = fill->rectTransform();
    // The words keep a readable size whatever the gauge is shrunk to.
    Text* count = PopupLayout::AddLine(panel, "BreadCnt", Style::White, {0.0f, 0.0f},
                                       PIECES_LABEL_SIZE, PIECES_FONT);
    // The label inherits the panel's 0.58, and 1 / 0.58, about 1.72, cancels it. PIECES_LABEL_SIZE
    // and PIECES_FONT are therefore in the card's units, not the panel's.
    count->transform().SetLocalScale(1.0f / PIECES_SCALE);
    popup->m_BreadCnts[pos] = count;
    popup->m_BreadGauges[pos] = panel;
    panel->SetActive(false);
}

void BuildBox(PopupGift* popup, GameObject* card, size_t pos) {
    const int idx = static_cast<int>(pos) + 1;
    // Box 2 is the middle one, so boxes 1, 2 and 3 stand at -136, 0 and 136. Another number of
    // boxes would need another centre here.
    const float x = BOX_STEP * static_cast<float>(idx - 2);
    GameObject* reward = Box(fmt::format("Reward{}", idx), card, {x, BOX_Y}, BOX_SIZE);
    // The whole box is the button, whatever its pictures show.
    auto* hit = reward->AddComponent<Image>();
    // Clear but still there to be hit: the image has to stay enabled and a raycast target, or the
    // box stops taking clicks.
    hit->SetColor(Color::Clear());
    auto* button = reward->AddComponent<platform::Button>();
    button->onClick.AddListener([popup, idx] { popup->OnSelectItem(idx); });
    popup->m_Glow[pos] = Picture(reward, "Glow", "gift_box_glow", {}, BOX_SIZE, Color::Clear());
    popup->m_GiftOpen[pos] = Picture(reward, "Open", "gift_box_open", {}, BOX_SIZE, BOX_CREAM);
    popup->m_GiftCover[pos] = Picture(reward, "Cover", "gift_box_closed", {}, BOX_SIZE, BOX_RED);
    // The press effect goes to the cover, since a tint on the clear hit area would not be seen.
    // This has to wait until the cover exists.
    button->SetTargetGraphic(popup->m_GiftCover[pos]);
    popup->m_RewardIcon[pos] = RewardIcon(reward, "Icon");
    popup->m_RewardIconGray[pos] = RewardIcon(reward, "IconGray");
    // The same icon shape in a half-clear grey, alpha 190 of 255.
    popup->m_RewardIconGray[pos]->SetColor(GREY);
    popup->m_RewardCnt[pos] = PopupLayout::AddLine(reward, "RewardCnt", Style::Brown, AMOUNT_AT,
                                                   AMOUNT_SIZE, AMOUNT_FONT);
    BuildPieces(popup, reward, pos);
    auto* wobble = reward->AddComponent<GiftBoxWobble>();
    // Phases of 0, 1/3 and 2/3 keep the boxes from rocking in step. Without the casts the
    // whole-number division would give 0 for each.
    wobble->phase = static_cast<float>(pos) / static_cast<float>(PopupGift::BOXES);
    popup->m_Ani[pos] = wobble;
    popup->m_Reward[pos] = reward;
}

void BuildButtons(PopupGift* popup, GameObject* card) {
    const float row = PopupLayout::ButtonRowY(CARD_SIZE.y);
    // AddButton fills this in through a reference, so it can be used only after that call.
    Text* caption = nullptr;
    // The extra pill and the OK pill share one centre, so the popup has to show one at a time.
    platform::Button* extra = PopupLayout::AddButton(card, "Extra", PopupLayout::ButtonStyle::Video,
                                                     {0.0f, row}, EXTRA_SIZE, "Caption", caption);
    extra->onClick.AddListener([popup] { popup->OnExtra(); });
    PopupLayout::AddPicture(&extra->gameObject(), "Icon", "icon_video",
                            {-EXTRA_SIZE.x / 2.0f + ICON_FROM_LEFT, 4.0f}, VIDEO_ICON);
    auto* label = caption->rectTransform();
    // Moving the label right by 20 and narrowing it by 40 leaves its right edge in place and
    // brings its left edge in by 40, clear of the icon.
    label->SetAnchoredPosition(label->anchoredPosition() + Vector2{CAPTION_SHIFT, 0.0f});
    label->SetSizeDelta(label->sizeDelta() - Vector2{CAPTION_SHIFT * 2.0f, 0.0f});
    // The caption is handed over with its text key, not given words here.
    popup->m_Captions.emplace_back(caption, "UI_GIFT_EXTRA_PICK");
    popup->m_Extra = &extra->gameObject();
    // OK closes as the close button does, so the opener's event_close counts the box.
    platform::Button* ok =
        PopupLayout::AddButton(card, "Ok", PopupLayout::ButtonStyle::Go, {0.0f, row}, OK_SIZE,
                               "Label_BtnOK", popup->m_Label_BtnOK);
    ok->onClick.AddListener([popup] { popup->OnClose(); });
    popup->m_OK = &ok->gameObject();
    platform::Button* close = PopupLayout::AddCloseButton(card);
    close->onClick.AddListener([popup] { popup->OnClose(); });
    popup->m_Close = &close->gameObject();
}

}  // namespace

PopupGift* PopupGiftLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupGift");
    auto* popup = object->AddComponent<PopupGift>();
    GameObject* card = PopupLayout::AddCard(object, CARD_SIZE);
    popup->m_Title = PopupLayout::AddTitle(card);
    popup->m_Contents = PopupLayout::AddContents(card, HINT_AT, HINT_SIZE);
    popup->m_RewardType = RewardSprites();
    for (size_t pos = 0; pos < PopupGift::BOXES; ++pos)
        BuildBox(popup, card, pos);
    BuildButtons(popup, card);
    return popup;
}

}  // namespace MetaGame
