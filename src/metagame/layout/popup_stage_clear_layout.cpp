/*
 * Assembles the result screen under a given layer and returns its PopupStageClear component. Build
 * makes the popup and the card, then BuildSheet, BuildGauge and BuildBottom each add a section and
 * store in the popup the widgets that change later. The gauge and the bottom bar are children of
 * the card although they lie below its edge, so moving the card moves them too. The bread rows,
 * the lit present, the gauge and the bottom bar start inactive and appear only once they are
 * activated. Labels with fixed wording are paired with a text key in m_Captions.
 */
#include "metagame/layout/popup_stage_clear_layout.h"

#include <fmt/format.h>

#include <string>

#include "metagame/gift_box_wobble.h"
#include "metagame/layout/popup_layout.h"
#include "metagame/popup_stage_clear.h"
#include "metagame/sheet_scroll.h"
#include "platform/core/color.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/clip_rect.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Text;
using platform::Vector2;
using Align = Text::Alignment;
using Style = PopupLayout::LabelStyle;

// The card sits high, leaving room under it for the gauge and the bottom bar.
constexpr Vector2 CARD_SIZE{472.0f, 510.0f};
// On the layer the card spans -180 to 330. Heights of its children count from the card's centre,
// so the gauge at -300 lies at -225 on the layer and the bottom bar at -405 lies at -330.
constexpr float CARD_Y = 75.0f;
constexpr Vector2 BEST_AT{-60.0f, 186.0f};
constexpr Vector2 BEST_SIZE{290.0f, 40.0f};
constexpr Vector2 RANK_AT{150.0f, 186.0f};
constexpr Vector2 RANK_SIZE{120.0f, 64.0f};

constexpr Vector2 VIEWPORT_AT{0.0f, -40.0f};
constexpr Vector2 VIEWPORT_SIZE{420.0f, 360.0f};
constexpr Vector2 BANNER_SIZE{420.0f, 90.0f};
constexpr Vector2 BANNER_CAPTION_SIZE{280.0f, 44.0f};
// The rows start under the banner, each plate centred in its 100-high band.
constexpr float ROWS_TOP = 140.0f;
// ROWS_TOP runs from the sheet's top to the first plate's centre. The banner ends at 90, so a
// 90-high plate centred at 140 covers 95 to 185 and leaves 5 free above and below in its band.
constexpr Vector2 ROW_SIZE{360.0f, 90.0f};
constexpr Vector2 ROW_ICON_AT{-132.0f, 0.0f};
constexpr Vector2 ROW_ICON_SIZE{72.0f, 72.0f};
constexpr Vector2 ROW_COUNT_AT{-18.0f, 0.0f};
constexpr Vector2 ROW_COUNT_SIZE{150.0f, 40.0f};
// This box begins at 54 and the count's box ends at 57. The count is aligned left and the points
// right, which keeps texts of moderate length apart.
constexpr Vector2 ROW_POINTS_AT{112.0f, 0.0f};
constexpr Vector2 ROW_POINTS_SIZE{116.0f, 40.0f};

// The sums below the rows, measured from the centre of their fixed-height block.
constexpr float FOOTER_HEIGHT = PopupStageClear::SHEET_FIXED_HEIGHT - BANNER_SIZE.y;
constexpr float CAPTION_X = -75.0f;
constexpr float VALUE_X = 95.0f;
constexpr Vector2 CAPTION_SIZE{200.0f, 44.0f};
constexpr Vector2 VALUE_SIZE{160.0f, 44.0f};
constexpr float SUM_Y = 125.0f;
constexpr float COMBO_Y = 70.0f;
constexpr float RULE_Y = 35.0f;
constexpr Vector2 RULE_SIZE{360.0f, 3.0f};
constexpr float TOTAL_Y = -10.0f;
constexpr float COINS_Y = -85.0f;
constexpr Vector2 COINS_ICON_SIZE{44.0f, 44.0f};
constexpr Vector2 COINS_SIZE{240.0f, 48.0f};

// Under the card: the gauge across the column, its present at the right end.
constexpr float GAUGE_Y = -300.0f;
constexpr Vector2 GAUGE_SIZE{480.0f, PopupStageClear::GAUGE_HEIGHT};
// Puts the 72-wide picture flush with the gauge's right end, 204 + 36 = 240. The 88-wide touch
// area goes 8 past it.
constexpr Vector2 PRESENT_AT{204.0f, 0.0f};
constexpr Vector2 PRESENT_SIZE{72.0f, 72.0f};
constexpr Vector2 PRESENT_HIT{88.0f, 88.0f};
constexpr Vector2 GIFT_CAPTION_AT{-160.0f, 0.0f};
constexpr Vector2 GIFT_CAPTION_SIZE{130.0f, 36.0f};
constexpr Vector2 BONUS_AT{10.0f, 0.0f};
constexpr Vector2 BONUS_SIZE{250.0f, 44.0f};
constexpr Vector2 SKIP_SIZE{300.0f, 40.0f};

constexpr float BOTTOM_Y = -405.0f;
constexpr Vector2 ICON_BUTTON{88.0f, 88.0f};
constexpr float ICON_X = 190.0f;
constexpr Vector2 PILL_SIZE{130.0f, PopupLayout::BUTTON_HEIGHT};
// Two 130-wide pills at -70 and 70 leave 10 between them and end at 135, which is 11 short of the
// icon buttons starting at 190 - 44 = 146.
constexpr float PILL_X = 70.0f;
// Counted from the centre of the 88-wide bread icon, the badge covers 14 to 54 on both axes and so
// overhangs the upper right corner by 10.
constexpr Vector2 BADGE_AT{34.0f, 34.0f};
constexpr Vector2 BADGE_SIZE{40.0f, 40.0f};

constexpr Color ROW_CREAM = Color::FromRgb(0xFB, 0xE6, 0xBE);
constexpr Color GAUGE_BACK = Color::FromRgb(0x6B, 0x3E, 0x26);
constexpr Color GAUGE_GOLD = Color::FromRgb(0xFF, 0xC5, 0x33);
constexpr Color RULE = Color::FromRgb(0x47, 0x2E, 0x1B, 90);
constexpr Color PRESENT_GREY = Color::FromRgb(0xBD, 0xB3, 0xA8);
constexpr Color PRESENT_RED = Color::FromRgb(0xE8, 0x50, 0x5B);

GameObject* Box(const std::string& name, GameObject* parent, Vector2 at, Vector2 size) {
    GameObject* object = GameObject::CreateUI(name, parent);
    object->rectTransform()->SetAnchoredPosition(at);
    object->rectTransform()->SetSizeDelta(size);
    return object;
}

Image* Plate(GameObject* object, const char* sprite, Color fallback, bool sliced) {
    auto* image = object->AddComponent<Image>();
    // Plates are background only; as raycast targets they could take touches meant for the
    // controls around them.
    image->SetRaycastTarget(false);
    if (sliced)
        image->SetType(Image::Type::Sliced);
    PopupLayout::SetSpriteOr(*image, sprite, fallback);
    return image;
}

Text* Line(GameObject* parent, const char* name, Style style, Vector2 at, Vector2 size, float font,
           Align align) {
    Text* label = PopupLayout::AddLine(parent, name, style, at, size, font);
    label->SetAlignment(align);
    return label;
}

Text* Caption(PopupStageClear* popup, GameObject* parent, const char* name, Vector2 at,
              Vector2 size, float font, const char* key, Style style = Style::Brown) {
    // Brown captions are aligned left, to head a line of figures; a caption in another style is
    // centred.
    Text* label = Line(parent, name, style, at, size, font,
                       style == Style::Brown ? Align::MiddleLeft : Align::MiddleCenter);
    // The label gets no wording here: the popup receives it together with its text key.
    popup->m_Captions.emplace_back(label, key);
    return label;
}

// Hangs from the top of the sheet, so the rows and the banner keep their places whatever
// the sheet's height.
GameObject* TopHung(const std::string& name, GameObject* content, float below, Vector2 size) {
    // The distance runs downwards from the sheet's top edge to the object's centre, hence the
    // minus sign on an axis that points up.
    GameObject* object = Box(name, content, {0.0f, -below}, size);
    object->rectTransform()->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    return object;
}

void BuildRows(PopupStageClear* popup, GameObject* content) {
    for (int bread = 1; bread <= PopupStageClear::BREADS; ++bread) {
        const size_t k = static_cast<size_t>(bread - 1);
        // With bands 100 high, breads 1, 2 and 3 are centred 140, 240 and 340 below the sheet's
        // top.
        const float below = ROWS_TOP + static_cast<float>(k) * PopupStageClear::ROW_HEIGHT;
        GameObject* cell = TopHung(fmt::format("Bread{}", bread), content, below, ROW_SIZE);
        Plate(cell, "sheet_row", ROW_CREAM, false);
        // The number is padded to two digits, so bread 3 uses char_03_base.
        const std::string sprite = fmt::format("char_{:02}_base", bread);
        PopupLayout::AddPicture(cell, "Icon", sprite.c_str(), ROW_ICON_AT, ROW_ICON_SIZE);
        popup->m_BreadCount[k] = Line(cell, "Count", Style::Brown, ROW_COUNT_AT, ROW_COUNT_SIZE,
                                      20.0f, Align::MiddleLeft);
        popup->m_BreadPoint[k] = Line(cell, "Point", Style::Brown, ROW_POINTS_AT, ROW_POINTS_SIZE,
                                      22.0f, Align::MiddleRight);
        popup->m_BreadCell[k] = cell;
        cell->SetActive(false);
    }
    // Hands the first row's distance to the popup, so that code placing rows there can work from
    // the same figure.
    popup->m_RowsTop = ROWS_TOP;
}

void BuildSums(PopupStageClear* popup, GameObject* content) {
    GameObject* footer = GameObject::CreateUI("Sums", content);
    auto* rect = footer->rectTransform();
    // The anchors span the sheet's bottom edge and the pivot lies on it, so the block is as wide
    // as the sheet, FOOTER_HEIGHT high, and moves down with that edge when the sheet grows. The
    // rows hang from the top and take the space that opens in between.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect->SetPivot({0.5f, 0.0f});
    rect->SetSizeDelta({0.0f, FOOTER_HEIGHT});
    Caption(popup, footer, "BreadCaption", {CAPTION_X, SUM_Y}, CAPTION_SIZE, 22.0f,
            "UI_BREAD_SCORE");
    popup->m_BreadScore = Line(footer, "BreadScore", Style::Brown, {VALUE_X, SUM_Y}, VALUE_SIZE,
                               22.0f, Align::MiddleRight);
    popup->m_ComboLabel = Line(footer, "ComboLabel", Style::Brown, {CAPTION_X, COMBO_Y},
                               CAPTION_SIZE, 22.0f, Align::MiddleLeft);
    popup->m_ComboValue = Line(footer, "ComboValue", Style::Brown, {VALUE_X, COMBO_Y}, VALUE_SIZE,
                               22.0f, Align::MiddleRight);
    auto* rule = Box("Rule", footer, {0.0f, RULE_Y}, RULE_SIZE)->AddComponent<Image>();
    rule->SetColor(RULE);
    rule->SetRaycastTarget(false);
    Caption(popup, footer, "TotalCaption", {CAPTION_X, TOTAL_Y}, CAPTION_SIZE, 28.0f,
            "UI_TOTAL_SCORE");
    popup->m_Score = Line(footer, "Score", Style::Gain, {VALUE_X, TOTAL_Y}, VALUE_SIZE, 34.0f,
                          Align::MiddleRight);
    GameObject* coins = Box("Coins", footer, {0.0f, COINS_Y}, COINS_SIZE);
    // The icon is flush with the left end of the 240-wide box, at -120 + 22 = -98. The amount
    // takes the remaining 196 around x 22, from -76, where the icon ends, to 120.
    PopupLayout::AddPicture(coins, "Icon", "coin",
                            {-COINS_SIZE.x / 2.0f + COINS_ICON_SIZE.x / 2.0f, 0.0f},
                            COINS_ICON_SIZE);
    popup->m_GetCoin =
        Line(coins, "GetCoin", Style::Gain, {COINS_ICON_SIZE.x / 2.0f, 0.0f},
             {COINS_SIZE.x - COINS_ICON_SIZE.x, COINS_SIZE.y}, 28.0f, Align::MiddleCenter);
}

void BuildSheet(PopupStageClear* popup, GameObject* card) {
    GameObject* viewport = Box("Sheet", card, VIEWPORT_AT, VIEWPORT_SIZE);
    Plate(viewport, "popup_inset", ROW_CREAM, true);
    // What scrolls goes under the returned content object, not under the viewport, which stays in
    // place.
    GameObject* content = platform::ClipRect::Make(*viewport);
    auto* scroll = viewport->AddComponent<SheetScroll>();
    scroll->m_Viewport = viewport->rectTransform();
    scroll->m_Content = content->rectTransform();
    popup->m_Scroll = scroll;
    GameObject* banner = TopHung("Banner", content, BANNER_SIZE.y / 2.0f, BANNER_SIZE);
    // The transparent fallback means that no coloured block stands in for a missing banner
    // picture; the caption remains.
    Plate(banner, "stage_clear_banner", Color::Clear(), false);
    Caption(popup, banner, "Caption", {0.0f, 4.0f}, BANNER_CAPTION_SIZE, 26.0f, "UI_SCORE_SHEET",
            Style::White);
    BuildRows(popup, content);
    BuildSums(popup, content);
    // All rows are still hidden, so the sheet starts at its height for none. The call comes after
    // the scroll has received its viewport and content. Code that shows rows has to set a new
    // height as well, or the sums at the bottom edge would lie over them.
    scroll->SetContentHeight(PopupStageClear::SheetHeight(0));
}

// Should the present's picture fail to load, a plain square in its colour holds its place.
Image* Present(GameObject* parent, const char* name, const char* sprite, Vector2 at,
               Color fallback) {
    Image* image = PopupLayout::AddPicture(parent, name, sprite, at, PRESENT_SIZE);
    if (image->sprite() == nullptr)
        image->SetColor(fallback);
    return image;
}

void BuildGauge(PopupStageClear* popup, GameObject* card) {
    GameObject* panel = Box("BonusGift", card, {0.0f, GAUGE_Y}, GAUGE_SIZE);
    Plate(panel, "gift_gauge_bg", GAUGE_BACK, true);
    GameObject* fill = Box("Gauge", panel, {0.0f, 0.0f},
                           {PopupStageClear::GAUGE_EMPTY_WIDTH, PopupStageClear::GAUGE_HEIGHT});
    // Anchor and pivot both sit at the left end, so changing only the width makes the bar grow to
    // the right from a fixed edge. m_BonusGauge is the rectangle to resize for that.
    fill->rectTransform()->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    fill->rectTransform()->SetPivot({0.0f, 0.5f});
    Plate(fill, "gift_gauge_fill", GAUGE_GOLD, true);
    popup->m_BonusGauge = fill->rectTransform();
    Caption(popup, panel, "GiftCaption", GIFT_CAPTION_AT, GIFT_CAPTION_SIZE, 18.0f,
            "UI_GIFT_POINTS", Style::White);
    popup->m_BonusPoint =
        Line(panel, "BonusPoint", Style::White, BONUS_AT, BONUS_SIZE, 24.0f, Align::MiddleCenter);
    popup->m_GiftOff = Present(panel, "GiftOff", "gift_icon_off", PRESENT_AT, PRESENT_GREY);
    // Has the same centre as the grey present and is added after it, so once activated it is drawn
    // on top.
    GameObject* on = Box("GiftOn", panel, PRESENT_AT, PRESENT_HIT);
    // The hit area is larger than the picture, for thumbs.
    auto* hit = on->AddComponent<Image>();
    hit->SetColor(Color::Clear());
    Image* present = Present(on, "Icon", "gift_icon_on", {}, PRESENT_RED);
    auto* button = on->AddComponent<platform::Button>();
    button->SetTargetGraphic(present);
    button->onClick.AddListener([popup] { popup->ShowGift(); });
    on->AddComponent<GiftBoxWobble>();
    on->SetActive(false);
    popup->m_GiftOn = on;
    popup->m_BonusGift = panel;
    panel->SetActive(false);
}

GameObject* IconButton(GameObject* parent, const char* name, const char* sprite, float x) {
    Image* image = PopupLayout::AddPicture(parent, name, sprite, {x, 0.0f}, ICON_BUTTON);
    // Here the picture is the button's whole touch area, so it has to accept raycasts for the
    // button to receive clicks.
    image->SetRaycastTarget(true);
    auto* button = image->gameObject().AddComponent<platform::Button>();
    button->SetTargetGraphic(image);
    return &image->gameObject();
}

void BuildBottom(PopupStageClear* popup, GameObject* card) {
    GameObject* bottom = Box("Bottom", card, {0.0f, BOTTOM_Y}, {CARD_SIZE.x, ICON_BUTTON.y});
    GameObject* bread = IconButton(bottom, "Bread", "btn_icon_bread", -ICON_X);
    bread->GetComponent<platform::Button>()->onClick.AddListener([popup] { popup->OnBread(); });
    Image* badge = PopupLayout::AddPicture(bread, "BreadLv", "badge_count", BADGE_AT, BADGE_SIZE);
    popup->m_BreadLv = &badge->gameObject();
    popup->m_LevelUpCnt = Line(popup->m_BreadLv, "LevelUpCnt", Style::White, {0.0f, 1.0f},
                               {34.0f, 30.0f}, 20.0f, Align::MiddleCenter);
    popup->m_BreadLv->SetActive(false);
    GameObject* ranking = IconButton(bottom, "Ranking", "btn_icon_leaderboard", ICON_X);
    ranking->GetComponent<platform::Button>()->onClick.AddListener(
        [popup] { popup->ShowRanking(); });
    // One variable serves both pills. Each AddButton call overwrites it, so the Retry label has to
    // go into m_Captions before Home is made.
    Text* caption = nullptr;
    PopupLayout::AddButton(bottom, "Retry", PopupLayout::ButtonStyle::Go, {-PILL_X, 0.0f},
                           PILL_SIZE, "Caption", caption)
        ->onClick.AddListener([popup] { popup->OnRetry(); });
    popup->m_Captions.emplace_back(caption, "UI_RETRY");
    platform::Button* home =
        PopupLayout::AddButton(bottom, "Home", PopupLayout::ButtonStyle::Cancel, {PILL_X, 0.0f},
                               PILL_SIZE, "Caption", caption);
    // This card has no close X, so Home is the only control built here that calls OnClose.
    home->onClick.AddListener([popup] { popup->OnClose(); });
    popup->m_Captions.emplace_back(caption, "UI_HOME");
    popup->m_Home = &home->gameObject();
    popup->m_Bottom = bottom;
    bottom->SetActive(false);
}

}  // namespace

PopupStageClear* PopupStageClearLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupStageClear");
    auto* popup = object->AddComponent<PopupStageClear>();
    GameObject* card = PopupLayout::AddCard(object, CARD_SIZE);
    card->rectTransform()->SetAnchoredPosition({0.0f, CARD_Y});
    popup->m_Title = PopupLayout::AddTitle(card);
    popup->m_BestScore =
        Line(card, "BestScore", Style::Brown, BEST_AT, BEST_SIZE, 26.0f, Align::MiddleLeft);
    popup->m_Ranking =
        Line(card, "Ranking", Style::Gain, RANK_AT, RANK_SIZE, 22.0f, Align::MiddleCenter);
    popup->m_Ranking->gameObject().SetActive(false);
    BuildSheet(popup, card);
    // Where the gauge comes later: the gauge waits for the scroll the hint is about.
    popup->m_Contents = Line(card, "Contents", Style::White, {0.0f, GAUGE_Y}, SKIP_SIZE, 22.0f,
                             Align::MiddleCenter);
    BuildGauge(popup, card);
    BuildBottom(popup, card);
    return popup;
}

}  // namespace MetaGame
