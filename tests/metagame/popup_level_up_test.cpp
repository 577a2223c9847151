/*
 * Tests raising a bread's level, from its row on the bread screen to the dialog that takes pieces
 * and coins. SetBread and MVUser::Cash prepare the state, OpenFor goes through the row's button
 * while OpenDirectly goes around it, and OnOk makes the upgrade. The row and the dialog both read
 * MVUser, but the row is redrawn when onUpdateItem is called or the dialog closes. State therefore
 * has to be set before the row is refreshed, and animations have to run out before scales or
 * sounds are compared.
 */
#include "metagame/popup_level_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bread_test_support.h"
#include "metagame/cell_bread_level_up.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/transform.h"
#include "platform/services/analytics.h"
#include "platform/ui/image.h"
#include "platform/ui/recycling_list.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"

namespace MetaGame {
namespace {

using Names = std::vector<std::string>;

constexpr const char* SFX_UPGRADE = "DM-CGS-45";

struct LevelUpTest : bread_test::BreadFixture {
    // The row for bread idx on the bread screen, opened first when it is not.
    CellBreadLevelUp* CellFor(int idx) {
        // GetPopup finds the screen without showing it, so a screen that is already open is not
        // pushed onto the stack a second time.
        auto* screen = PopupManager::GetPopup<PopupBreadLevelup>();
        if (!screen->gameObject().activeSelf()) {
            PopupManager::ShowPopup<PopupBreadLevelup>()->event_close = nullptr;
        }
        // The list reuses a few rows, so the bread is scrolled into view before its row is asked
        // for. The result is null when no row holds it.
        screen->m_TableList->ScrollTo(idx);
        platform::GameObject* row = screen->m_TableList->RowFor(idx);
        return row != nullptr ? row->GetComponent<CellBreadLevelUp>() : nullptr;
    }
    // The dialog as the row's upgrade button opens it.
    PopupLevelUp* OpenFor(int idx) {
        CellBreadLevelUp* cell = CellFor(idx);
        // Refreshes the row first, because it may have been drawn before the test changed the
        // level or the pieces.
        cell->onUpdateItem(idx);
        cell->OnLevelUp();
        // Returns the dialog even if the row refused to open it, so callers must have set enough
        // pieces and a level below 10.
        return Settled(PopupManager::GetPopup<PopupLevelUp>());
    }
    // The dialog for a bread whose row would not open it.
    PopupLevelUp* OpenDirectly(int idx) {
        // Called for its side effect: it opens the bread screen, so the dialog lies above it on
        // the stack as in the game.
        CellFor(idx);
        return Settled(PopupManager::ShowPopup<PopupLevelUp>()->SetItem(idx, nullptr));
    }
    // Lets the opening animation finish and discards its sounds, so that scales are at rest and
    // later effects belong to the test's own steps.
    PopupLevelUp* Settled(PopupLevelUp* dialog) {
        metagame_test::StepSeconds(0.5);
        scene.TakeEffects();
        return dialog;
    }
    // Breads are counted from 0 here and on the screen but from 1 in MVUser, so SetBread(2, ...)
    // is read back with BreadLV(3) and BreadCnt(3).
    static void SetBread(int idx, int level, int pieces) {
        MVUser::BreadLV(idx + 1, level);
        MVUser::BreadCnt(idx + 1, pieces);
    }
    // Reads x alone, which is enough for a pop that scales evenly.
    static float Scale(const platform::Component* part) { return part->transform().localScale().x; }
};

// 7 of the 10 pieces for level 4 show 7/10 and a gauge at 0.715; 12 of 10 fill it and show
// the upgrade button; level 10 shows the maximum and no count.
TEST_F(LevelUpTest, ARowShowsItsBreadsProgress) {
    const struct {
        const char* name;
        int level, pieces;
        const char* count;  // null: no count shown
        // The expected values fit 0.05 + 0.95 * pieces / needed, capped at 1: 7 of 10 gives 0.05 +
        // 0.665 = 0.715, and 0 of 4 leaves the stub of 0.05.
        float fill;
        bool button;
        const char* lv;
        const char* points;
    } cases[] = {
        {"level 3, 7 of 10", 3, 7, "7/10", 0.715f, false, "LV. 3", "Points +24"},
        {"level 3, 12 of 10", 3, 12, "12/10", 1.0f, true, "LV. 3", "Points +24"},
        {"level 3, exactly 10", 3, 10, "10/10", 1.0f, true, "LV. 3", "Points +24"},
        {"level 1, none", 1, 0, "0/4", 0.05f, false, "LV. 1", "Points +20"},
        {"level 10", 10, 60, nullptr, 0.0f, false, "LV. 10", "Points +50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetBread(2, c.level, c.pieces);
        CellBreadLevelUp* cell = CellFor(2);
        cell->onUpdateItem(2);
        EXPECT_EQ(Text(cell->m_BName), "Strawberry Vitamin Pop");
        EXPECT_EQ(Text(cell->m_Lv), c.lv);
        EXPECT_EQ(Text(cell->m_Desc), c.points);
        EXPECT_EQ(cell->m_OnBtn->activeSelf(), c.button);
        // The maximum mark and the progress group exclude each other, and a null count in the
        // table selects the mark.
        EXPECT_EQ(cell->m_Max->activeSelf(), c.count == nullptr);
        EXPECT_EQ(cell->m_Progress->activeSelf(), c.count != nullptr);
        if (c.count != nullptr) {
            EXPECT_EQ(Text(cell->m_PieceCnt), c.count);
            EXPECT_NEAR(cell->m_Gauge->fillAmount(), c.fill, 1e-6f);
        }
        CloseAll();
    }
}

// A pooled row that moves from a bread with a full gauge to one at the maximum keeps
// nothing of the first.
TEST_F(LevelUpTest, ARowReusedForAnotherBreadShowsOnlyThatOne) {
    SetBread(0, 3, 12);
    // At the maximum with no pieces, so a button, a gauge or a count seen after the rebinding can
    // come only from bread 0.
    SetBread(5, 10, 0);
    CellBreadLevelUp* cell = CellFor(0);
    ASSERT_TRUE(cell->m_OnBtn->activeSelf());
    // Binds the same row object again without closing the screen, as the list does while
    // scrolling.
    cell->onUpdateItem(5);
    EXPECT_EQ(Text(cell->m_BName), "Short-Legs Berry Cheesecake");
    EXPECT_FALSE(cell->m_OnBtn->activeSelf());
    EXPECT_FALSE(cell->m_Progress->activeSelf());
    EXPECT_TRUE(cell->m_Max->activeSelf());
    EXPECT_EQ(cell->m_Image->sprite()->name, "bread5");
}

TEST_F(LevelUpTest, TheUpgradeButtonOpensTheDialogOnlyWhenThePiecesSuffice) {
    // Level 4 needs 10 pieces, so these are the last count that is refused and the first that is
    // accepted.
    for (int pieces : {9, 10}) {
        SCOPED_TRACE(std::to_string(pieces) + " pieces");
        SetBread(4, 3, pieces);
        CellBreadLevelUp* cell = CellFor(4);
        cell->onUpdateItem(4);
        cell->OnLevelUp();
        EXPECT_EQ(PopupManager::PopupStack().back(),
                  pieces >= 10 ? "PopupLevelUp" : "PopupBreadLevelup");
        CloseAll();
    }
    // With 99 pieces a shortage cannot be what stops the upgrade, which leaves the level.
    SetBread(4, 10, 99);
    CellBreadLevelUp* cell = CellFor(4);
    cell->onUpdateItem(4);
    cell->m_OnBtn->SetActive(true);  // as a stale row might have it
    cell->OnLevelUp();
    EXPECT_EQ(PopupManager::PopupStack(), Names{"PopupBreadLevelup"}) << "the maximum blocks it";
}

// From level 3 with 14 pieces, 10 needed and 300 coins: 4 pieces, level 4 and the
// requirements of level 5; the dialog stays open and pops.
TEST_F(LevelUpTest, AnUpgradeFromLevelThree) {
    SetBread(2, 3, 14);
    MVUser::Cash(1000);
    PopupLevelUp* dialog = OpenFor(2);
    EXPECT_EQ(Text(dialog->m_Title), "Strawberry Vitamin Pop");
    EXPECT_EQ(Text(dialog->m_Cnt), "14/10");
    EXPECT_EQ(Text(dialog->m_Cost), "300");
    EXPECT_EQ(Text(dialog->m_LV), "LV. 3");
    EXPECT_EQ(Text(dialog->m_CurDescription), "Points +24");
    EXPECT_EQ(Text(dialog->m_Contents), "Points +24 -> +27");
    EXPECT_FALSE(dialog->m_Grey->enabled());
    EXPECT_EQ(dialog->m_Item->sprite()->name, "bread2");
    // Forgets what was logged while the dialog was being opened, so the single event expected
    // below is that of the upgrade.
    platform::Analytics::Reset();

    dialog->OnOk();
    EXPECT_EQ(MVUser::BreadCnt(3), 4);
    EXPECT_EQ(MVUser::BreadLV(3), 4);
    EXPECT_EQ(MVUser::Cash(), 700);
    EXPECT_EQ(PopupManager::PopupStack().back(), "PopupLevelUp") << "it stays open";
    // The same dialog has moved on to the next step: the price, the piece count and the points now
    // describe going from level 4 to 5.
    EXPECT_EQ(Text(dialog->m_LV), "LV. 4");
    EXPECT_EQ(Text(dialog->m_Cnt), "4/12");
    EXPECT_EQ(Text(dialog->m_Cost), "500");
    EXPECT_EQ(Text(dialog->m_Contents), "Points +27 -> +30");
    EXPECT_TRUE(dialog->m_Grey->enabled()) << "4 of 12";
    EXPECT_EQ(dialog->m_Item->sprite()->name, "bread2");
    ASSERT_EQ(platform::Analytics::Events().size(), 1u);
    EXPECT_EQ(platform::Analytics::Events()[0].name, "char_upgrade");
    EXPECT_EQ(platform::Analytics::Events()[0].params.dump(), R"({"char":"ch_strawberry"})");
    EXPECT_EQ(scene.TakeEffects(), (Names{"bonus_coin_1", SFX_UPGRADE})) << "coins, then the pop";

    // The three fields are of different component types, so they are cast to one base to form a
    // list that the loop can run over.
    for (const platform::Component* part :
         {static_cast<platform::Component*>(dialog->m_LvBox),
          static_cast<platform::Component*>(dialog->m_Item),
          static_cast<platform::Component*>(dialog->m_Contents)}) {
        // No time has passed since OnOk, so the pop starts at its full scale and shrinks from
        // there.
        EXPECT_FLOAT_EQ(Scale(part), PopupLevelUp::EMPHASIS_SCALE);
    }
    // After 0.2 s the scale must be strictly between the two ends, and after 0.4 s in all it must
    // be exactly 1 again. A change of the pop's duration has to keep both true.
    metagame_test::StepSeconds(0.2);
    EXPECT_GT(Scale(dialog->m_Item), 1.0f);
    EXPECT_LT(Scale(dialog->m_Item), PopupLevelUp::EMPHASIS_SCALE);
    metagame_test::StepSeconds(0.2);
    EXPECT_FLOAT_EQ(Scale(dialog->m_LvBox), 1.0f);
    EXPECT_FLOAT_EQ(Scale(dialog->m_Item), 1.0f);
    EXPECT_FLOAT_EQ(Scale(dialog->m_Contents), 1.0f);
}

// Closing runs the row's refresh and saves; a dialog left mid-pop opens again at rest.
TEST_F(LevelUpTest, ClosingRefreshesTheRowAndSavesAndReopeningResetsThePop) {
    SetBread(2, 3, 14);
    MVUser::Cash(1000);
    PopupLevelUp* dialog = OpenFor(2);
    dialog->OnOk();
    // Fetches the open row without binding it again, so its text is still that from before the
    // upgrade.
    CellBreadLevelUp* cell = CellFor(2);
    EXPECT_EQ(Text(cell->m_Lv), "LV. 3") << "not refreshed while the dialog is open";
    dialog->OnClose();
    // Read with no time stepped after OnClose, so the row's refresh must run in the call itself
    // and not after the hide animation.
    EXPECT_EQ(Text(cell->m_Lv), "LV. 4");
    EXPECT_EQ(Text(cell->m_PieceCnt), "4/12");
    metagame_test::StepSeconds(0.5);
    EXPECT_FALSE(MVUser::IsDirty());

    // The first upgrade left 4 pieces and level 5 needs 12, so without this the row would not open
    // the dialog again.
    MVUser::BreadCnt(3, 20);
    dialog = OpenFor(2);
    for (platform::Component* part : {static_cast<platform::Component*>(dialog->m_LvBox),
                                      static_cast<platform::Component*>(dialog->m_Item),
                                      static_cast<platform::Component*>(dialog->m_Contents)}) {
        // Sets a scale other than 1 by hand, so the test does not depend on catching the pop at a
        // certain moment.
        part->transform().SetLocalScale(1.13f);
    }
    dialog->OnClose();
    metagame_test::StepSeconds(0.5);
    // The popup must really be hidden first, or the next opening would not test a fresh start.
    ASSERT_FALSE(dialog->gameObject().activeSelf());
    dialog = OpenFor(2);
    EXPECT_FLOAT_EQ(Scale(dialog->m_LvBox), 1.0f);
    EXPECT_FLOAT_EQ(Scale(dialog->m_Item), 1.0f);
    EXPECT_FLOAT_EQ(Scale(dialog->m_Contents), 1.0f);
}

TEST_F(LevelUpTest, MissingPiecesOrCoinsChangeNothing) {
    const struct {
        const char* name;
        int pieces, cash;
        // With too few coins the coin shop opens on top and the dialog stays beneath it. With too
        // few pieces nothing opens, as coins would not help.
        Names stack;  // the popups after OK
    } cases[] = {
        {"9 of 10 pieces", 9, 1000, {"PopupBreadLevelup", "PopupLevelUp"}},
        {"299 of 300 coins", 10, 299, {"PopupBreadLevelup", "PopupLevelUp", "PopupCashShop"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetBread(2, 3, c.pieces);
        MVUser::Cash(c.cash);
        // Goes around the row, which would not open the dialog with 9 pieces.
        PopupLevelUp* dialog = OpenDirectly(2);
        // The grey look and the shortage mark speak of pieces alone: with 10 pieces and 299 coins
        // both are off, although OK still fails.
        EXPECT_EQ(dialog->m_Grey->enabled(), c.pieces < 10);
        EXPECT_EQ(dialog->m_Short->enabled(), c.pieces < 10);
        platform::Analytics::Reset();
        dialog->OnOk();
        EXPECT_EQ(PopupManager::PopupStack(), c.stack);
        EXPECT_EQ(MVUser::BreadCnt(3), c.pieces);
        EXPECT_EQ(MVUser::BreadLV(3), 3);
        EXPECT_EQ(MVUser::Cash(), c.cash);
        EXPECT_TRUE(platform::Analytics::Events().empty());
        CloseAll();
    }
}

// The upgrade to level 10 leaves the dialog on the maximum: no button, no count, no price;
// OK and Enter do nothing more.
TEST_F(LevelUpTest, AfterLevelTenTheDialogShowsTheMaximum) {
    // This step takes 45 of the 50 pieces and 2000 of the 5000 coins, which leaves the 5 and 3000
    // checked below.
    SetBread(6, 9, 50);
    MVUser::Cash(5000);
    PopupLevelUp* dialog = OpenFor(6);
    dialog->OnOk();
    EXPECT_EQ(MVUser::BreadLV(7), 10);
    EXPECT_EQ(MVUser::BreadCnt(7), 5);
    EXPECT_EQ(MVUser::Cash(), 3000);
    EXPECT_TRUE(dialog->atMaximum());
    EXPECT_EQ(Text(dialog->m_LV), "LV. 10");
    EXPECT_EQ(Text(dialog->m_CurDescription), "Points +50");
    EXPECT_EQ(Text(dialog->m_Contents), En("UI_BREAD_MAX_LEVEL"));
    EXPECT_TRUE(dialog->m_Max->activeSelf());
    EXPECT_FALSE(dialog->SubmitButton()->activeSelf());
    EXPECT_FALSE(dialog->m_Cnt->enabled());
    // 3000 coins are more than the last price, so a second payment would show in the balance.
    dialog->OnOk();
    EXPECT_EQ(MVUser::BreadLV(7), 10);
    EXPECT_EQ(MVUser::Cash(), 3000);
    // Starts a new input frame, then presses and releases Enter within it, so the stroke is seen
    // by the frames stepped next.
    platform::Input::BeginFrame();
    platform::Input::PressKey(platform::Key::Enter);
    platform::Input::ReleaseKey(platform::Key::Enter);
    metagame_test::StepSeconds(0.1);
    EXPECT_EQ(MVUser::Cash(), 3000);
    EXPECT_EQ(PopupManager::PopupStack().back(), "PopupLevelUp");
}

}  // namespace
}  // namespace MetaGame
