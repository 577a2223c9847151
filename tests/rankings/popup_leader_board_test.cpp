/*
 * Checks how ranking entries become text on a leaderboard line and in the popup around it. The
 * tests fill RankingManager::rankingDataList, the static list that lines read by index, then
 * either drive a hand-built CellRanking or open PopupLeaderBoard through PopupManager. A line gets
 * its data in two ways: SetInfo takes explicit values, onUpdateItem takes an index into that list.
 * The second needs ranks in the entries, so a test without the popup calls RefreshRanking first.
 * The player's own name and best score come from MVUser, not from the entry alone.
 */
#include "rankings/popup_leader_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/services/analytics.h"
#include "platform/ui/image.h"
#include "platform/ui/recycling_list.h"
#include "ranking_screens_support.h"
#include "rankings/cell_ranking.h"
#include "rankings/popup_hall_of_fame.h"

namespace Rankings {
namespace {

using MetaGame::PopupManager;

class LeaderBoardTest : public ranking_test::RankingScreensFixture {
protected:
    CellRanking& Cell() {
        return *platform::GameObject::Create("Line")->AddComponent<CellRanking>();
    }
    // A cell with its three labels and its highlight, as the layout gives it.
    CellRanking& FullCell() {
        // The members are set by hand to children of the cell's own object, because a cell made in
        // code has no layout to bind them.
        CellRanking& cell = Cell();
        platform::GameObject& object = cell.gameObject();
        cell.m_Rank =
            platform::GameObject::CreateUI("Rank", &object)->AddComponent<platform::Text>();
        cell.m_UserName =
            platform::GameObject::CreateUI("Name", &object)->AddComponent<platform::Text>();
        cell.m_Score =
            platform::GameObject::CreateUI("Score", &object)->AddComponent<platform::Text>();
        cell.m_Bg = platform::GameObject::CreateUI("Bg", &object)->AddComponent<platform::Image>();
        return cell;
    }
    // 300 players scoring 30,000 down to 100 in steps of 100; "me" is 150th.
    static void FullBoard() {
        // Fills the list exactly to RANKING_CNT. Player i scores 30,000 - 100 * i, so "me" at i =
        // 149 starts with 15,100.
        auto& list = RankingManager::rankingDataList;
        list.clear();
        for (int i = 0; i < RankingManager::RANKING_CNT; ++i)
            list.push_back(Entry(i == 149 ? "me" : "p" + std::to_string(i),
                                 "player " + std::to_string(i), 30000 - 100 * i));
    }
};

TEST_F(LeaderBoardTest, LongNamesAreCutAfterTenUtf16CodeUnits) {
    // The limit counts UTF-16 units although the strings are UTF-8: ten Hangul syllables are 30
    // bytes but just ten units. The dots come on top of the ten and appear only when something was
    // cut. "abcdefghi😀" has eleven units, and the emoji is dropped whole, which leaves nine
    // letters.
    struct Row {
        const char* name;
        const char* shown;
    };
    const Row rows[] = {
        {"", ""},
        {"abcdefghij", "abcdefghij"},
        {"abcdefghijkl", "abcdefghij..."},
        {"가나다라마바사아자차카타", "가나다라마바사아자차..."},
        // Each emoji is two units: five fill the ten, and a sixth half would not fit.
        {"😀😀😀😀😀", "😀😀😀😀😀"},
        {"😀😀😀😀😀a", "😀😀😀😀😀..."},
        {"abcdefghi😀", "abcdefghi..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CellRanking::Shorten(row.name), row.shown);
    }
}

TEST_F(LeaderBoardTest, ALineShowsDashesForNoRankAndNoScoreAndTheOwnLineTheCurrentName) {
    MVUser::UserName("twelve chars");
    // Every row passes the same twelve-letter name. Only the own line ignores it and shows
    // MVUser's name, also twelve long, without cutting it.
    struct Row {
        const char* reason;
        int rank;
        std::optional<std::int64_t> score;
        bool own;
        const char* rankText;
        const char* name;
        const char* scoreText;
    };
    const Row rows[] = {
        {"an entry", 3, 12345, false, "3", "abcdefghij...", "12,345"},
        {"rank 0 and score 0", 0, 0, false, "-", "abcdefghij...", "-"},
        {"no score given", 7, std::nullopt, false, "7", "abcdefghij...", "-"},
        {"the player's own line", 2, 900, true, "2", "twelve chars", "900"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        CellRanking& cell = FullCell();
        cell.SetInfo(row.rank, "abcdefghijkl", row.score, row.own);
        EXPECT_EQ(Text(cell.m_Rank), row.rankText);
        EXPECT_EQ(Text(cell.m_UserName), row.name);
        EXPECT_EQ(Text(cell.m_Score), row.scoreText);
        EXPECT_EQ(cell.m_Bg->enabled(), row.own);
    }
}

TEST_F(LeaderBoardTest, AnEntryWithoutANameIsPrivateAndOnlyTheOwnEntryIsHighlighted) {
    MVUser::UserName("빵순이");
    // The entries are already in descending order, so RefreshRanking gives them ranks 1 to 3 in
    // place, which the loop checks as idx + 1. An empty name and the text "null" both count as no
    // name.
    RankingManager::rankingDataList = {Entry("p1", "", 900), Entry("p2", "null", 800),
                                       Entry("me", "old name", 700)};
    RankingManager::RefreshRanking();
    struct Row {
        int idx;
        const char* name;
        bool own;
    };
    const Row rows[] = {{0, "비공개", false}, {1, "비공개", false}, {2, "빵순이", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.idx);
        CellRanking& cell = FullCell();
        cell.onUpdateItem(row.idx);
        EXPECT_EQ(Text(cell.m_UserName), row.name);
        EXPECT_EQ(cell.m_Bg->enabled(), row.own);
        EXPECT_EQ(Text(cell.m_Rank), std::to_string(row.idx + 1));
    }
    // Index 3 is one past the last of three entries. A new cell is used so that text from an
    // earlier index cannot be mistaken for the result.
    CellRanking& beyond = FullCell();
    beyond.onUpdateItem(3);
    EXPECT_EQ(Text(beyond.m_Rank), "") << "an index past the list shows nothing";
}

TEST_F(LeaderBoardTest, ThreeHundredLinesScrollThroughAFewRowsWithTheOwnLinePinned) {
    FullBoard();
    MVUser::UserName("빵순이");
    // The best of this week lifts the player's entry at the opening.
    MVUser::BestScore(15550);
    auto* board = PopupManager::ShowPopup<PopupLeaderBoard>();
    ASSERT_NE(board, nullptr);
    platform::testing::StepFrame();
    EXPECT_EQ(board->m_Scroll->rowCount(), 300);
    EXPECT_LE(board->m_Scroll->poolSize(), 9) << "a pool for the viewport, not a row each";
    // 15,550 beats the entry's 15,100. Players 0 to 144 have 15,600 or more, so 145 are ahead and
    // the entry moves from 150th to 146th.
    EXPECT_EQ(MVUser::LastRanking(), 146);
    EXPECT_EQ(Text(board->m_MyScore->m_Rank), "146");
    EXPECT_EQ(Text(board->m_MyScore->m_UserName), "빵순이");
    EXPECT_EQ(Text(board->m_MyScore->m_Score), "15,550");
    EXPECT_TRUE(board->m_MyScore->m_Bg->enabled());

    // Indices start at 0, so index 145 is rank 146. With at most nine pooled rows, a line this far
    // down needs the scroll and a frame before it can be looked up.
    board->m_Scroll->ScrollTo(145);
    platform::testing::StepFrame();
    ASSERT_NE(board->m_Scroll->RowFor(145), nullptr);
    EXPECT_TRUE(board->m_Scroll->RowFor(145)->GetComponent<CellRanking>()->m_Bg->enabled());
    // The player's jump pushed players 145 to 148 down one place and moved nobody behind them, so
    // index 150 is still player 150 with 30,000 - 15,000 points.
    platform::GameObject* row = board->m_Scroll->RowFor(150);
    ASSERT_NE(row, nullptr);
    auto* cell = row->GetComponent<CellRanking>();
    EXPECT_EQ(row->name(), "Cell150");
    EXPECT_EQ(Text(cell->m_Rank), "151");
    EXPECT_EQ(Text(cell->m_Score), "15,000");
    EXPECT_FALSE(cell->m_Bg->enabled());
}

TEST_F(LeaderBoardTest, AnUnrankedPlayersPinnedLineShowsDashes) {
    RankingManager::rankingDataList = {Entry("p1", "a", 900)};
    MVUser::UserName("빵순이");
    auto* board = PopupManager::ShowPopup<PopupLeaderBoard>();
    // The one entry is p1's, so the player has no rank. The pinned line is still filled, and it
    // does not count as a row of the list.
    EXPECT_EQ(Text(board->m_MyScore->m_Rank), "-");
    EXPECT_EQ(Text(board->m_MyScore->m_Score), "-");
    EXPECT_EQ(board->m_Scroll->rowCount(), 1);
}

TEST_F(LeaderBoardTest, TheHallOfFameButtonClosesTheBoardAndOpensTheHallOfFame) {
    auto* board = PopupManager::ShowPopup<PopupLeaderBoard>();
    int closes = 0;
    board->event_close = [&closes] { ++closes; };
    // Reset after the board has opened, so that the last event checked below stems from the
    // button.
    platform::Analytics::Reset();
    board->OnRanking();
    EXPECT_EQ(closes, 1);
    // The stack must hold the hall of fame alone: the board has left it and is not merely covered.
    EXPECT_EQ(PopupManager::PopupStack(), std::vector<std::string>{"PopupHallOfFame"});
    ASSERT_FALSE(platform::Analytics::Events().empty());
    EXPECT_EQ(platform::Analytics::Events().back().name, "ui_ranking_click_fame");
}

}  // namespace
}  // namespace Rankings
