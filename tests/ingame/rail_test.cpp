/*
 * Drives the rail and its pieces directly, without taps, and checks what the slots hold, where
 * they stand and which sprites show. Pieces made by hand go in through Set, Shift moves them
 * along, and stepped frames let the slides run. One test takes the round's own intro instead, to
 * see the rail as play finds it. The balloon side alternates across pieces, so the fixture resets
 * it before each test.
 */
#include "platform/core/game_object.h"
#include "platform/core/vector3.h"
#include "platform/ui/sprite_renderer.h"
#include "round_fixture.h"

namespace round_test {
namespace {

using InGame::Bread;
using EBread = InGame::EBread;
using EItem = InGame::EItem;

// The number is cast to a type unchecked, so callers keep to real ones: Piece(3) is Bread_03.
Bread::DataPtr Piece(int type, EItem item = EItem::None) {
    return std::make_shared<Bread::Data>(Bread::Data{static_cast<EBread>(type), item});
}

TEST_F(RoundTest, RailIntroShiftsBringInTheLastEntriesFirst) {
    // Three pieces, then ten empty places that come out first and leave the slots empty.
    std::vector<Bread::DataPtr> list{Piece(1), Piece(2), Piece(3)};
    list.resize(13);
    rail->Set(list, true);
    for (Bread* bread : rail->m_Breads) {
        EXPECT_EQ(bread->data(), nullptr);
        EXPECT_EQ(bread->State(), Bread::EState::Idle);
    }
    // A piece enters at slot 9 and needs nine more shifts to reach slot 0, so ten shifts bring the
    // first one exactly to the front.
    for (int i = 0; i < 10; ++i) {
        rail->Shift(nullptr, 30);
        Step(4);
    }
    // The last entry came in first and rode to the front; the dry queue left the rest empty.
    EXPECT_EQ(rail->m_Breads[0]->type(), EBread::Bread_03);
    EXPECT_EQ(rail->m_Breads[1]->type(), EBread::Bread_02);
    EXPECT_EQ(rail->m_Breads[2]->type(), EBread::Bread_01);
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(rail->m_Breads[static_cast<size_t>(i)]->type(), EBread::None);
}

TEST_F(RoundTest, RailAfterTheRoundIntroEverySlotHoldsAPiece) {
    StartRound();
    for (size_t i = 0; i < rail->m_Breads.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "slot " << i);
        EXPECT_NE(rail->m_Breads[i]->type(), EBread::None);
        EXPECT_EQ(rail->m_Breads[i]->State(), Bread::EState::Idle);
        EXPECT_EQ(rail->m_Breads[i]->transform().localPosition(),
                  (platform::Vector3{0.0f, 0.0f, 100.0f * static_cast<float>(i)}));
    }
    EXPECT_EQ(rail->QueueSize(), 50);
}

TEST_F(RoundTest, RailShiftDuringASlideDropsTheFirstCallback) {
    std::vector<Bread::DataPtr> list;
    for (int i = 0; i < 20; ++i)
        list.push_back(Piece(1 + i % 8));
    rail->Set(list, true);
    int first = 0, second = 0;
    rail->Shift([&] { ++first; }, 10);
    // Two frames leave the slide unfinished; had it ended, the second shift would interrupt
    // nothing.
    Step(2);
    ASSERT_TRUE(rail->IsSliding());
    rail->Shift([&] { ++second; }, 10);
    Step(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    for (size_t i = 0; i < rail->m_Breads.size(); ++i)
        EXPECT_EQ(rail->m_Breads[i]->transform().localPosition().z, 100.0f * static_cast<float>(i));
}

TEST_F(RoundTest, RailDrawOrdersRecedeWithTheSlots) {
    struct Case {
        int order;
        int base;
    };
    // Bases fall by 7 a slot, as 7 * (10 - order), and the sprites checked here span base - 1 to
    // base + 5. Slot 1 thus ends at 68, just under slot 0's arm at 69, so neighbours do not
    // interleave.
    const Case cases[] = {{0, 70}, {1, 63}, {9, 7}, {10, 0}};
    Bread* bread = rail->m_Breads.front();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order);
        bread->ResetOrder(c.order);
        EXPECT_EQ(bread->m_Base->sortingOrder(), c.base);
        EXPECT_EQ(bread->m_Arm->sortingOrder(), c.base - 1);
        EXPECT_EQ(bread->m_No->sortingOrder(), c.base + 3);
        EXPECT_EQ(bread->m_ItemBalloonL->sortingOrder(), c.base + 4);
        EXPECT_EQ(bread->m_ItemR->sortingOrder(), c.base + 5);
    }
}

TEST_F(RoundTest, BreadItemBalloonsAlternateAndFailTakesTheItem) {
    Bread* a = rail->m_Breads[0];
    Bread* b = rail->m_Breads[1];
    Bread* c = rail->m_Breads[2];
    a->Set(Piece(1, EItem::Coin));
    // A piece without an item must not use up a side, or a and c would land on the same one.
    b->Set(Piece(2));
    c->Set(Piece(3, EItem::Boomb));
    EXPECT_NE(a->m_ItemBalloonL->enabled(), c->m_ItemBalloonL->enabled());
    EXPECT_NE(a->m_ItemBalloonL->enabled(), a->m_ItemBalloonR->enabled());
    EXPECT_FALSE(b->m_ItemBalloonL->enabled() || b->m_ItemBalloonR->enabled());

    a->State(Bread::EState::Idle);
    a->State(Bread::EState::Fail);
    EXPECT_EQ(a->item(), EItem::None);
    EXPECT_TRUE(a->m_No->enabled());
    // Fail has taken the item, so going back to Idle has no balloon to show again.
    a->State(Bread::EState::Idle);
    EXPECT_FALSE(a->m_ItemBalloonL->enabled() || a->m_ItemBalloonR->enabled());
    EXPECT_FALSE(a->m_No->enabled());
}

}  // namespace
}  // namespace round_test
