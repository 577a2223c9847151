#include "rankings/layout/cell_ranking_layout.h"

#include "metagame/layout/popup_layout.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rankings/cell_ranking.h"

namespace Rankings {
namespace {

using MetaGame::PopupLayout;
using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Text;
using platform::Vector2;
using Style = PopupLayout::LabelStyle;

// On the plate, from its centre, where ranking_cell draws its areas: the rank well around
// x -168, the name from x -136 to 70, the score from 70 to 188; text 3 above the middle.
constexpr Vector2 PLATE_SIZE{CellRankingLayout::ROW_WIDTH, 60.0f};
constexpr float TEXT_Y = 3.0f;
constexpr Vector2 RANK_AT{CellRankingLayout::RANK_X, TEXT_Y};
constexpr Vector2 RANK_SIZE{40.0f, 30.0f};
constexpr Vector2 NAME_AT{-30.0f, TEXT_Y};
constexpr Vector2 NAME_SIZE{196.0f, 34.0f};
constexpr Vector2 SCORE_AT{CellRankingLayout::SCORE_X, TEXT_Y};
constexpr Vector2 SCORE_SIZE{108.0f, 34.0f};
constexpr float RANK_FONT = 20.0f;
constexpr float NAME_FONT = 20.0f;
constexpr float SCORE_FONT = 20.0f;
constexpr Color CREAM = Color::FromRgb(0xFF, 0xF4, 0xDC);
constexpr Color GOLD = Color::FromRgb(0xFF, 0xE2, 0x9A);

Image* Plate(GameObject* parent, const char* name, const char* sprite, Color fallback) {
    GameObject* object = GameObject::CreateUI(name, parent);
    object->rectTransform()->SetSizeDelta(PLATE_SIZE);
    auto* image = object->AddComponent<Image>();
    // Not a target: a drag that starts on a line goes to the list through the viewport.
    image->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*image, sprite, fallback);
    return image;
}

}  // namespace

CellRanking* CellRankingLayout::Build(GameObject& parent, std::string name) {
    GameObject* row = GameObject::CreateUI(std::move(name), &parent);
    row->rectTransform()->SetSizeDelta({ROW_WIDTH, ROW_HEIGHT});
    auto* cell = row->AddComponent<CellRanking>();
    GameObject* plate = &Plate(row, "Plate", "ranking_cell", CREAM)->gameObject();
    cell->m_Bg = Plate(plate, "Bg", "ranking_cell_mine", GOLD);
    cell->m_Bg->SetEnabled(false);
    cell->m_Rank = PopupLayout::AddLine(plate, "Rank", Style::Brown, RANK_AT, RANK_SIZE, RANK_FONT);
    cell->m_UserName =
        PopupLayout::AddLine(plate, "UserName", Style::Brown, NAME_AT, NAME_SIZE, NAME_FONT);
    cell->m_UserName->SetAlignment(Text::Alignment::MiddleLeft);
    cell->m_Score =
        PopupLayout::AddLine(plate, "Score", Style::Brown, SCORE_AT, SCORE_SIZE, SCORE_FONT);
    cell->m_Score->SetAlignment(Text::Alignment::MiddleRight);
    return cell;
}

}  // namespace Rankings
