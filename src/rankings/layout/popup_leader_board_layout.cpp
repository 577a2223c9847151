/*
 * Builds the leaderboard popup: a scrolling list of ranking rows with captions above it and the
 * player's own row pinned below. Build creates the PopupLeaderBoard component first, then the
 * helpers add the parts to the card and store the list in the component. The list's rows and the
 * pinned row come from the same CellRankingLayout builder, and the captions take two of their
 * column positions from it, so the columns stay aligned. Rows get their content later, through the
 * callback given to the list.
 */
#include "rankings/layout/popup_leader_board_layout.h"

#include "metagame/layout/popup_layout.h"
#include "metagame/localized_text.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/recycling_list.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "rankings/cell_ranking.h"
#include "rankings/layout/cell_ranking_layout.h"
#include "rankings/popup_leader_board.h"

namespace Rankings {
namespace {

using MetaGame::PopupLayout;
using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Text;
using platform::Vector2;
using Style = PopupLayout::LabelStyle;

constexpr Vector2 CARD_SIZE{460.0f, 760.0f};
// A little below the middle, so the close X stays on a 480 x 800 screen.
constexpr float CARD_Y = -6.0f;
// The captions stand over the columns of the lines below.
constexpr float HEADER_Y = 292.0f;
constexpr Vector2 HEADER_SIZE{110.0f, 24.0f};
constexpr float HEADER_FONT = 16.0f;
constexpr float RANK_X = CellRankingLayout::RANK_X;
// The caption box is 110 wide and its text is left-aligned, so the word starts at -80 - 55 = -135.
constexpr float NAME_X = -80.0f;
constexpr float SCORE_X = CellRankingLayout::SCORE_X;
constexpr float LIST_Y = 46.0f;
constexpr float INSET_MARGIN = 10.0f;
// The pinned row is 64 high and spans -250 to -186, just under the list's panel, whose bottom edge
// is at 46 - 229 = -183.
constexpr float MINE_Y = -218.0f;
constexpr Vector2 FAME_SIZE{260.0f, PopupLayout::BUTTON_HEIGHT};
constexpr Vector2 FAME_ICON_AT{-96.0f, 4.0f};
constexpr Vector2 FAME_ICON_SIZE{56.0f, 56.0f};
constexpr Color INSET = Color::FromRgb(0xF3, 0xE3, 0xC4);

void Caption(GameObject* card, const char* name, const char* key, float x, Text::Alignment align) {
    Text* label =
        PopupLayout::AddLine(card, name, Style::Brown, {x, HEADER_Y}, HEADER_SIZE, HEADER_FONT);
    label->SetAlignment(align);
    label->gameObject().AddComponent<MetaGame::LocalizedText>()->key = key;
}

void AddHeader(GameObject* card) {
    Caption(card, "RankCaption", "UI_RANK", RANK_X, Text::Alignment::MiddleCenter);
    Caption(card, "NameCaption", "UI_NAME", NAME_X, Text::Alignment::MiddleLeft);
    Caption(card, "ScoreCaption", "UI_SCORE", SCORE_X, Text::Alignment::MiddleRight);
}

void AddList(GameObject* card, PopupLeaderBoard* popup) {
    const float width = CellRankingLayout::ROW_WIDTH;
    GameObject* inset = GameObject::CreateUI("ListPanel", card);
    inset->rectTransform()->SetAnchoredPosition({0.0f, LIST_Y});
    // Comes to 420 x 458: 10 to spare on each side of the rows, but 5 above and below, since the
    // height gets the margin once.
    inset->rectTransform()->SetSizeDelta(
        {width + 2.0f * INSET_MARGIN, PopupLeaderBoardLayout::VIEWPORT_HEIGHT + INSET_MARGIN});
    auto* panel = inset->AddComponent<Image>();
    panel->SetType(Image::Type::Sliced);
    panel->SetRaycastTarget(false);
    PopupLayout::SetSpriteOr(*panel, "popup_inset", INSET);

    // The list is a sibling of the panel and not its child, so both are placed with LIST_Y and
    // have to move together.
    platform::ScrollRect* scroll = platform::ScrollRect::Create("RankingList", card);
    scroll->rectTransform()->SetAnchoredPosition({0.0f, LIST_Y});
    scroll->rectTransform()->SetSizeDelta({width, PopupLeaderBoardLayout::VIEWPORT_HEIGHT});
    // Half a row, 32 units.
    scroll->SetWheelStep(CellRankingLayout::ROW_HEIGHT / 2.0f);
    auto* list = scroll->gameObject().AddComponent<platform::RecyclingList>();
    // The first callback makes a row, the second fills it for a list index. A row can be filled
    // again for another index, so onUpdateItem has to set everything the row shows, or the earlier
    // entry's data stays.
    list->Setup(
        CellRankingLayout::ROW_HEIGHT,
        [](GameObject& content) {
            // Returns the object that carries the CellRanking, which the fill callback looks up
            // with GetComponent.
            return &CellRankingLayout::Build(content, "Cell")->gameObject();
        },
        [](GameObject& row, int index) {
            if (auto* cell = row.GetComponent<CellRanking>())
                cell->onUpdateItem(index);
        });
    popup->m_Scroll = list;
}

void AddFameButton(GameObject* card, PopupLeaderBoard* popup) {
    Text* caption = nullptr;
    platform::Button* fame = PopupLayout::AddButton(
        card, "HallOfFame", PopupLayout::ButtonStyle::Coins,
        {0.0f, PopupLayout::ButtonRowY(CARD_SIZE.y)}, FAME_SIZE, "Caption", caption);
    fame->onClick.AddListener([popup] { popup->OnRanking(); });
    caption->gameObject().AddComponent<MetaGame::LocalizedText>()->key = "UI_HALL_OF_FAME_TITLE";
    // The caption keeps clear of the crown on the pill's left.
    caption->rectTransform()->SetAnchoredPosition({FAME_ICON_SIZE.x / 2.0f, 4.0f});
    // A negative width is an inset from stretched anchors: 260 - 104 leaves 156, and centred at 28
    // that runs from -50 to 106. The icon's right edge is at -96 + 28 = -68.
    caption->rectTransform()->SetSizeDelta({-48.0f - FAME_ICON_SIZE.x, 56.0f});
    PopupLayout::AddPicture(&fame->gameObject(), "Icon", "btn_icon_fame", FAME_ICON_AT,
                            FAME_ICON_SIZE);
}

}  // namespace

PopupLeaderBoard* PopupLeaderBoardLayout::Build(GameObject* layer) {
    GameObject* object = PopupLayout::CreatePopupObject(layer, "PopupLeaderBoard");
    auto* popup = object->AddComponent<PopupLeaderBoard>();
    GameObject* card = PopupLayout::AddCard(object, CARD_SIZE);
    card->rectTransform()->SetAnchoredPosition({0.0f, CARD_Y});
    popup->m_Title = PopupLayout::AddTitle(card);
    AddHeader(card);
    AddList(card, popup);
    // Sits on the card, outside the scroll area, so it stays in place while the list moves.
    popup->m_MyScore = CellRankingLayout::Build(*card, "MyScore");
    popup->m_MyScore->gameObject().rectTransform()->SetAnchoredPosition({0.0f, MINE_Y});
    AddFameButton(card, popup);
    PopupLayout::AddCloseButton(card)->onClick.AddListener([popup] { popup->OnClose(); });
    return popup;
}

}  // namespace Rankings
