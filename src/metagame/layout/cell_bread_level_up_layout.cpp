/*
 * Assembles one row of the bread list as a tree of UI objects and returns the CellBreadLevelUp
 * component on its root. Build creates that component before the widgets, because it and the two
 * Add helpers store pointers to the changeable parts in the cell's fields as they go. The parts
 * hang on a plate, so their positions are offsets from the plate's centre. No bread sprite, text
 * or fill amount is set here; those are left to the cell.
 */
#include "metagame/layout/cell_bread_level_up_layout.h"

#include "metagame/cell_bread_level_up.h"
#include "metagame/layout/popup_layout.h"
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

// On the plate, from its centre; the art's areas: the well at x 12-122, text and gauge at
// 135-300, the button area in the last 115.
constexpr Vector2 PLATE_SIZE{CellBreadLevelUpLayout::ROW_WIDTH, 130.0f};
constexpr Vector2 PICTURE_AT{-139.0f, 4.0f};
constexpr Vector2 PICTURE_SIZE{96.0f, 96.0f};
constexpr Vector2 LEVEL_AT{-139.0f, -38.0f};
constexpr Vector2 LEVEL_SIZE{96.0f, 26.0f};
constexpr float LEVEL_FONT = 18.0f;
constexpr float TEXT_X = 8.0f;
constexpr float TEXT_WIDTH = 158.0f;
constexpr Vector2 NAME_AT{TEXT_X, 34.0f};
constexpr float NAME_FONT = 19.0f;
constexpr Vector2 DESC_AT{TEXT_X, 8.0f};
constexpr float DESC_FONT = 15.0f;
// The text column runs from -71 to 87 (8 plus and minus 79). Moving the gauge right by 14 and
// narrowing it by 28 keeps its right edge at 87 and puts its left edge at -43, clear of the icon,
// whose box spans -74 to -44.
constexpr Vector2 GAUGE_AT{TEXT_X + 14.0f, -26.0f};
constexpr Vector2 GAUGE_SIZE{TEXT_WIDTH - 28.0f, 26.0f};
constexpr Vector2 ICON_AT{TEXT_X - TEXT_WIDTH / 2.0f + 12.0f, -26.0f};
constexpr Vector2 ICON_SIZE{30.0f, 30.0f};
constexpr float COUNT_FONT = 16.0f;
constexpr Vector2 BUTTON_AT{147.0f, 2.0f};
constexpr Vector2 BUTTON_SIZE{100.0f, 64.0f};
// The pill's touch area, larger than the pill.
constexpr Vector2 BUTTON_HIT{108.0f, 96.0f};
constexpr float BUTTON_FONT = 18.0f;
constexpr Vector2 MAX_SIZE{100.0f, 44.0f};
constexpr float MAX_FONT = 30.0f;

GameObject* Box(const char* name, GameObject* parent, Vector2 at, Vector2 size) {
    GameObject* object = GameObject::CreateUI(name, parent);
    object->rectTransform()->SetAnchoredPosition(at);
    object->rectTransform()->SetSizeDelta(size);
    return object;
}

// Comes back without a sprite. The aspect is preserved, so a sprite of other proportions is not
// distorted to fill the box.
Image* Picture(const char* name, GameObject* parent, Vector2 at, Vector2 size) {
    auto* image = Box(name, parent, at, size)->AddComponent<Image>();
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    return image;
}

void AddGauge(GameObject* plate, CellBreadLevelUp* cell) {
    // A group as large as the plate and centred on it, so its children use plate coordinates while
    // the icon, trough and count can be shown or hidden together through m_Progress.
    GameObject* progress = Box("Progress", plate, {0, 0}, PLATE_SIZE);
    cell->m_Progress = progress;
    cell->m_Icon = Picture("Icon", progress, ICON_AT, ICON_SIZE);
    GameObject* trough = Box("GaugeBg", progress, GAUGE_AT, GAUGE_SIZE);
    auto* bg = trough->AddComponent<Image>();
    bg->SetType(Image::Type::Sliced);
    bg->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*bg, "level_gauge_bg", Color::Clear());
    GameObject* bar = GameObject::CreateUI("Gauge", trough);
    bar->rectTransform()->Stretch();
    cell->m_Gauge = bar->AddComponent<Image>();
    // The bar keeps the full size of the trough, and progress shows as the filled share of its
    // width, not as a change of its rectangle.
    cell->m_Gauge->SetType(Image::Type::Filled);
    cell->m_Gauge->SetFillMethod(Image::FillMethod::Horizontal);
    cell->m_Gauge->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*cell->m_Gauge, "level_gauge_fill", Color::Clear());
    cell->m_PieceCnt =
        PopupLayout::AddLine(trough, "PieceCnt", Style::White, {0, 1}, GAUGE_SIZE, COUNT_FONT);
}

void AddButton(GameObject* plate, CellBreadLevelUp* cell) {
    GameObject* hit = Box("LevelUp", plate, BUTTON_AT, BUTTON_HIT);
    // Invisible, but needed as the surface that receives the press: it reaches 4 beyond the pill
    // on the left and right and 16 above and below.
    hit->AddComponent<Image>()->SetColor(Color::Clear());
    platform::Text* caption = nullptr;
    platform::Button* pill = PopupLayout::AddButton(hit, "Pill", PopupLayout::ButtonStyle::Go,
                                                    {0, 0}, BUTTON_SIZE, "Label", caption);
    // The pill is the face; the touch area around it is the button.
    pill->SetEnabled(false);
    // With its own button disabled, the pill must not catch the press either, or the hit area
    // would miss touches on its visible middle.
    pill->gameObject().GetComponent<Image>()->SetRaycastTarget(false);
    caption->SetFontSize(BUTTON_FONT);
    auto* button = hit->AddComponent<platform::Button>();
    // Press feedback goes to the visible pill, since the button's own image is transparent.
    button->SetTargetGraphic(pill->gameObject().GetComponent<Image>());
    button->onClick.AddListener([cell] { cell->OnLevelUp(); });
    cell->m_OnBtn = hit;
    cell->m_OnBtnLabel = caption;

    // Shares its centre with the upgrade button, so the two overlap. Neither is hidden here; the
    // cell gets both objects to choose between them.
    GameObject* max = Box("Max", plate, BUTTON_AT, MAX_SIZE);
    cell->m_MaxLabel = PopupLayout::AddLine(max, "Label", Style::Gain, {0, 0}, MAX_SIZE, MAX_FONT);
    cell->m_Max = max;
}

}  // namespace

CellBreadLevelUp* CellBreadLevelUpLayout::Build(GameObject& content, PopupBreadLevelup* owner) {
    GameObject* row = GameObject::CreateUI("Cell", &content);
    auto* cell = row->AddComponent<CellBreadLevelUp>();
    cell->m_Owner = owner;
    // The plate is 130 high and a row 136, which leaves 6 between the plates of neighbouring rows.
    GameObject* plate = Box("Plate", row, {0, 0}, PLATE_SIZE);
    auto* face = plate->AddComponent<Image>();
    face->SetType(Image::Type::Sliced);
    // Not a target: a drag that starts on the plate goes to the list through the viewport.
    face->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*face, "bread_cell", Color::Clear());

    cell->m_Image = Picture("Image", plate, PICTURE_AT, PICTURE_SIZE);
    cell->m_Lv = PopupLayout::AddLine(plate, "Lv", Style::White, LEVEL_AT, LEVEL_SIZE, LEVEL_FONT);
    cell->m_BName =
        PopupLayout::AddLine(plate, "BName", Style::Brown, NAME_AT, {TEXT_WIDTH, 30.0f}, NAME_FONT);
    cell->m_Desc =
        PopupLayout::AddLine(plate, "Desc", Style::Brown, DESC_AT, {TEXT_WIDTH, 24.0f}, DESC_FONT);
    AddGauge(plate, cell);
    AddButton(plate, cell);
    return cell;
}

}  // namespace MetaGame
