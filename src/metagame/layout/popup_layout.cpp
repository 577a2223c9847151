/*
 * Supplies the shared building blocks from which the dialogs are put together. A builder first
 * calls CreatePopupObject for the inactive, animated, dimmed root, then AddCard, and then hangs
 * titles, texts, buttons and pictures on that card. The small helpers in the unnamed namespace
 * create boxes and labels, and SetSpriteOr gives the images a sprite or a plain colour. Nothing is
 * kept here between calls; the functions hand back what they made for the builder to store in its
 * popup. Children draw in the order they are added, so call order matters.
 */
#include "metagame/layout/popup_layout.h"

#include <algorithm>
#include <utility>

#include "metagame/label_fit.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::Animator;
using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Text;
using platform::Vector2;

// Sprite names, each with the flat colour that stands in while its file is missing.
constexpr const char* SPRITE_DIM = "popup_dim";
constexpr const char* SPRITE_FRAME = "popup_frame";
constexpr const char* SPRITE_RIBBON = "popup_ribbon";
constexpr const char* SPRITE_CLOSE = "btn_close";
constexpr const char* SPRITE_GO = "btn_green";
constexpr const char* SPRITE_CANCEL = "btn_grey";
constexpr const char* SPRITE_COINS = "btn_orange";
constexpr const char* SPRITE_VIDEO = "btn_purple";

constexpr Color BROWN = Color::FromRgb(0x47, 0x2E, 0x1B);
constexpr Color CREAM = Color::FromRgb(0xFF, 0xF4, 0xDC);
constexpr Color DIM = Color::FromRgb(0x1E, 0x12, 0x09, 158);
constexpr Color STRAWBERRY = Color::FromRgb(0xE8, 0x50, 0x5B);
constexpr Color MINT = Color::FromRgb(0x4F, 0xB2, 0x77);
constexpr Color GREY = Color::FromRgb(0xBD, 0xB3, 0xA8);
constexpr Color ORANGE = Color::FromRgb(0xFF, 0x93, 0x21);
constexpr Color BERRY = Color::FromRgb(0x5B, 0x6C, 0xD8);
constexpr Color WHITE = Color::White();

// The ribbon sprite is 88 high with its band from 8 to 64 from the top; text stays 56 in
// from either end, clear of the tails.
constexpr float RIBBON_HEIGHT = 88.0f;
// Applied at both ends, so the title has 280 - 112 = 168 units on the narrowest ribbon and 340 -
// 112 = 228 on the widest.
constexpr float RIBBON_TEXT_INSET = 56.0f;
constexpr float RIBBON_BAND_HEIGHT = 56.0f;
// The band's middle is (8 + 64) / 2 = 36 from the sprite's top and the sprite's own middle is at
// 44, so the band sits 8 higher.
constexpr float RIBBON_BAND_RAISE = 8.0f;
constexpr float RIBBON_MIN_WIDTH = 280.0f;
// Wider would run under the close button.
constexpr float RIBBON_MAX_WIDTH = 340.0f;
// The band's centre sits on the frame's top border.
constexpr float RIBBON_BAND_BELOW_TOP = 16.0f;

constexpr float TITLE_FONT = 28.0f;
constexpr float TITLE_MIN_FONT = 16.0f;
constexpr float CONTENTS_FONT = 22.0f;
constexpr float CONTENTS_MIN_FONT = 13.0f;
constexpr float CAPTION_FONT = 26.0f;
constexpr float CAPTION_MIN_FONT = 14.0f;
constexpr float OUTLINE = 2.5f;

// The pill's raised face is 4 units above the sprite's middle; captions keep 24 from its ends.
constexpr float CAPTION_RAISE = 4.0f;
constexpr float CAPTION_INSET = 24.0f;
constexpr float CAPTION_HEIGHT = 56.0f;

constexpr float CLOSE_HIT = 88.0f;
constexpr float CLOSE_ICON = 64.0f;
// The X's centre, in from the card's top-right corner, and never closer than this to the
// portrait screen's edge, so a wide card does not push it off a narrow phone.
constexpr float CLOSE_IN = 4.0f;
// Measured from the icon's edge, not from the larger hit area, which may reach past the canvas.
constexpr float CLOSE_EDGE_GAP = 4.0f;

// The space between the card's bottom edge and its button row.
constexpr float BUTTON_BOTTOM_GAP = 30.0f;

// A child of a fixed size. The anchors stay as CreateUI sets them, so `size` is the real size and
// later code may read it back from sizeDelta.
GameObject* CreateBox(std::string name, GameObject* parent, Vector2 centre, Vector2 size) {
    GameObject* object = GameObject::CreateUI(std::move(name), parent);
    object->rectTransform()->SetAnchoredPosition(centre);
    object->rectTransform()->SetSizeDelta(size);
    return object;
}

// The common settings of the labels made here. Wrapping and outline are left to the caller.
Text* AddLabel(GameObject* object, float fontSize, Color colour, bool bold) {
    auto* label = object->AddComponent<Text>();
    label->SetFontSize(fontSize);
    label->SetColor(colour);
    label->SetBold(bold);
    // Captions lie on top of their buttons; without this they would take the tap themselves.
    label->SetRaycastTarget(false);
    return label;
}

// Gives a label the range its font size may move in. Callers pass the label's starting size as the
// maximum, so text only ever shrinks.
void AddFit(GameObject* object, float maxFont, float minFont) {
    auto* fit = object->AddComponent<LabelFit>();
    fit->maxFontSize = maxFont;
    fit->minFontSize = minFont;
}

// The card pops (overshoots a little and settles) while the whole popup fades in; closing
// shrinks and fades it within the manager's hide delay.
void AddAnimator(GameObject* popup) {
    using Ease = Animator::Ease;
    using Property = Animator::Property;
    auto* animator = popup->AddComponent<Animator>();
    // The scale track finds its target by the name "Card". AddCard creates that object after this
    // runs, so the two names have to stay the same. Show takes 0.25 s: up from 0.8 to 1.05 at 0.15
    // s, then back to 1.
    animator->AddState(
        PopupManager::STATE_SHOW,
        {{
            {Property::Scale,
             "Card",
             {{0.0f, 0.8f}, {0.15f, 1.05f, Ease::EaseOut}, {0.25f, 1.0f, Ease::EaseInOut}}},
            {Property::Alpha, "", {{0.0f, 0.0f}, {0.15f, 1.0f}}},
        }});
    // Starts from scale 1 and full opacity, where the show state ends, and is over after 0.2 s. A
    // longer animation would need a longer hide delay in the manager.
    animator->AddState(PopupManager::STATE_HIDE,
                       {{
                           {Property::Scale, "Card", {{0.0f, 1.0f}, {0.2f, 0.85f, Ease::EaseIn}}},
                           {Property::Alpha, "", {{0.0f, 1.0f}, {0.2f, 0.0f}}},
                       }});
}

void SetFace(Image& face, PopupLayout::ButtonStyle style) {
    using Style = PopupLayout::ButtonStyle;
    // There is no default case: a style added to the enum without a case here would leave its pill
    // with neither sprite nor colour.
    switch (style) {
        case Style::Go:
            PopupLayout::SetSpriteOr(face, SPRITE_GO, MINT);
            return;
        case Style::Cancel:
            PopupLayout::SetSpriteOr(face, SPRITE_CANCEL, GREY);
            return;
        case Style::Coins:
            PopupLayout::SetSpriteOr(face, SPRITE_COINS, ORANGE);
            return;
        case Style::Video:
            PopupLayout::SetSpriteOr(face, SPRITE_VIDEO, BERRY);
            return;
    }
}

}  // namespace

void PopupLayout::SetSpriteOr(Image& image, const char* sprite, Color fallback) {
    platform::SpritePtr found = platform::SpriteLibrary::Get(sprite);
    // The colour is touched only when the sprite is missing. With a sprite found, a colour the
    // caller set beforehand stays in force, which the level-up dialog's grey face relies on.
    if (found == nullptr)
        image.SetColor(fallback);
    // The null test has to come first, as the pointer is moved from here. A null sprite leaves the
    // image a plain rectangle in the fallback colour.
    image.SetSprite(std::move(found));
}

GameObject* PopupLayout::CreatePopupObject(GameObject* layer, std::string name) {
    GameObject* popup = GameObject::CreateUI(std::move(name), layer);
    // Hidden from the start, so nothing of it wakes before the manager first shows it.
    popup->SetActive(false);
    popup->rectTransform()->Stretch();
    // Holds the opacity of the whole popup, which the alpha tracks of the show and hide states
    // change.
    popup->AddComponent<platform::CanvasGroup>();
    AddAnimator(popup);
    // Added before the card so that it is drawn beneath it.
    GameObject* dim = GameObject::CreateUI("Dim", popup);
    dim->rectTransform()->Stretch();
    // Takes every tap that misses the card, so nothing behind the popup reacts.
    SetSpriteOr(*dim->AddComponent<Image>(), SPRITE_DIM, DIM);
    return popup;
}

GameObject* PopupLayout::AddCard(GameObject* popup, Vector2 size) {
    GameObject* card = CreateBox("Card", popup, {0, 0}, size);
    // The frame keeps its raycast target, unlike the decorations, so a tap on bare card stops here
    // and does not reach the dimmer.
    auto* frame = card->AddComponent<Image>();
    // Sliced, so the borders keep their thickness at whatever size the card has.
    frame->SetType(Image::Type::Sliced);
    SetSpriteOr(*frame, SPRITE_FRAME, CREAM);
    return card;
}

Text* PopupLayout::AddTitle(GameObject* card) {
    // Reads the height from sizeDelta, which holds for a card from AddCard but would not for a
    // stretched one.
    float top = card->rectTransform()->sizeDelta().y / 2.0f;
    // Undoes the band's raise so that the band, not the sprite, is centred 16 below the edge. For
    // a card 470 high the top is 235, the ribbon goes to 211 and the band's centre to 219.
    float ribbonY = top - RIBBON_BAND_BELOW_TOP - RIBBON_BAND_RAISE;
    GameObject* ribbon = CreateBox("Ribbon", card, {0, ribbonY}, {RIBBON_MIN_WIDTH, RIBBON_HEIGHT});
    auto* band = ribbon->AddComponent<Image>();
    band->SetType(Image::Type::Sliced);
    band->SetRaycastTarget(false);
    SetSpriteOr(*band, SPRITE_RIBBON, STRAWBERRY);

    GameObject* object = GameObject::CreateUI("Title", ribbon);
    auto* rect = object->rectTransform();
    // Stretched across the ribbon, so the label widens by itself when the fit widens its backdrop.
    rect->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    rect->SetSizeDelta({-2.0f * RIBBON_TEXT_INSET, RIBBON_BAND_HEIGHT});
    rect->SetAnchoredPosition({0, RIBBON_BAND_RAISE});
    Text* title = AddLabel(object, TITLE_FONT, WHITE, true);
    title->SetWrap(false);
    title->SetOutlineColor(BROWN);
    title->SetOutlineWidth(OUTLINE);
    // Set up by hand rather than with AddFit because the title also drives the width of its
    // ribbon, between 280 and 340.
    auto* fit = object->AddComponent<LabelFit>();
    fit->maxFontSize = TITLE_FONT;
    fit->minFontSize = TITLE_MIN_FONT;
    fit->m_Backdrop = ribbon->rectTransform();
    fit->minBackdropWidth = RIBBON_MIN_WIDTH;
    fit->maxBackdropWidth = RIBBON_MAX_WIDTH;
    fit->backdropPadding = RIBBON_TEXT_INSET;
    return title;
}

Text* PopupLayout::AddContents(GameObject* card, Vector2 centre, Vector2 size) {
    GameObject* object = CreateBox("Contents", card, centre, size);
    Text* contents = AddLabel(object, CONTENTS_FONT, BROWN, false);
    contents->SetWrap(true);
    contents->SetLineSpacing(1.1f);
    // Long text wraps first and then shrinks, from 22 down to 13 at the least.
    AddFit(object, CONTENTS_FONT, CONTENTS_MIN_FONT);
    return contents;
}

platform::Button* PopupLayout::AddButton(GameObject* card, std::string name, ButtonStyle style,
                                         Vector2 centre, Vector2 size, std::string captionName,
                                         Text*& caption) {
    GameObject* object = CreateBox(std::move(name), card, centre, size);
    auto* face = object->AddComponent<Image>();
    face->SetType(Image::Type::Sliced);
    SetFace(*face, style);
    auto* button = object->AddComponent<platform::Button>();
    button->SetTargetGraphic(face);

    GameObject* label = GameObject::CreateUI(std::move(captionName), object);
    auto* rect = label->rectTransform();
    // Full width of the pill less 24 at either end: a pill of 240 leaves 192 for its caption.
    rect->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    rect->SetSizeDelta({-2.0f * CAPTION_INSET, CAPTION_HEIGHT});
    rect->SetAnchoredPosition({0, CAPTION_RAISE});
    // White with a brown outline on the saturated pills; plain brown reads best on grey.
    const bool saturated = style != ButtonStyle::Cancel;
    // Written through the reference, so the popup's own field is set by the time the button is
    // returned and a listener can be attached.
    caption = AddLabel(label, CAPTION_FONT, saturated ? WHITE : BROWN, true);
    caption->SetWrap(false);
    if (saturated) {
        caption->SetOutlineColor(BROWN);
        caption->SetOutlineWidth(OUTLINE);
    }
    AddFit(label, CAPTION_FONT, CAPTION_MIN_FONT);
    return button;
}

Text* PopupLayout::AddLine(GameObject* parent, std::string name, LabelStyle style, Vector2 centre,
                           Vector2 size, float fontSize) {
    GameObject* object = CreateBox(std::move(name), parent, centre, size);
    // Anything other than Brown or White falls through to orange, the colour of Gain.
    const Color colour = style == LabelStyle::Brown   ? BROWN
                         : style == LabelStyle::White ? WHITE
                                                      : ORANGE;
    Text* label = AddLabel(object, fontSize, colour, true);
    label->SetWrap(false);
    if (style != LabelStyle::Brown) {
        label->SetOutlineColor(BROWN);
        label->SetOutlineWidth(OUTLINE);
    }
    // The minimum may not exceed the starting size: a font of 24 can shrink to 14, while one of 12
    // stays at 12.
    AddFit(object, fontSize, std::min(fontSize, CAPTION_MIN_FONT));
    return label;
}

platform::Button* PopupLayout::AddCloseButton(GameObject* card) {
    Vector2 corner = card->rectTransform()->sizeDelta() / 2.0f;
    float screenEdge = platform::CanvasScaler::REFERENCE_WIDTH / 2.0f - CLOSE_EDGE_GAP;
    // Whichever is further in wins. The canvas edge allows 240 - 4 - 32 = 204, so a card of 420
    // (206) and one of 460 (226) both get 204.
    float x = std::min(corner.x - CLOSE_IN, screenEdge - CLOSE_ICON / 2.0f);
    GameObject* object = CreateBox("Close", card, {x, corner.y - CLOSE_IN}, {CLOSE_HIT, CLOSE_HIT});
    // An invisible hit area larger than the picture, for thumbs.
    object->AddComponent<Image>()->SetColor(Color::Clear());
    GameObject* icon = CreateBox("Icon", object, {0, 0}, {CLOSE_ICON, CLOSE_ICON});
    auto* picture = icon->AddComponent<Image>();
    picture->SetRaycastTarget(false);
    SetSpriteOr(*picture, SPRITE_CLOSE, STRAWBERRY);
    auto* button = object->AddComponent<platform::Button>();
    // The pressed look shows on the icon, although the tap is taken by the clear image around it.
    button->SetTargetGraphic(picture);
    return button;
}

Image* PopupLayout::AddPicture(GameObject* card, std::string name, const char* sprite,
                               Vector2 centre, Vector2 size) {
    GameObject* object = CreateBox(std::move(name), card, centre, size);
    auto* picture = object->AddComponent<Image>();
    // The sprite keeps its proportions within `size`, so a picture that is not square does not
    // fill the box.
    picture->SetPreserveAspect(true);
    picture->SetRaycastTarget(false);
    // The fallback is the card's own cream, so a missing picture hardly shows on the card.
    SetSpriteOr(*picture, sprite, CREAM);
    return picture;
}

float PopupLayout::ButtonRowY(float cardHeight) {
    // Half the card down, then up by the gap and half a button: a height of 470 gives -235 + 30 +
    // 44 = -161.
    return -cardHeight / 2.0f + BUTTON_BOTTOM_GAP + BUTTON_HEIGHT / 2.0f;
}

}  // namespace MetaGame
