/*
 * Plays rounds tap by tap and checks what a sort does to score, clock, combo and rail, with and
 * without items. A test starts a round, writes an item into the front piece's data or equips one
 * beforehand, taps, then steps frames until the effect has run. PlayData::IsPause is up while a
 * slide runs and taps are then ignored, so tests wait for it to drop before a tap that has to
 * count.
 */
#include "ingame/fast_button.h"
#include "platform/core/time.h"
#include "round_fixture.h"

namespace round_test {
namespace {

using InGame::Bread;
using InGame::Engine;
using InGame::PlayData;
using EItem = Engine::EItem;
using EBread = Engine::EBread;

TEST_F(RoundTest, SortMatchScoresAndShiftsAMissEndsTheRound) {
    StartRound();
    // The same object has to arrive at the front, so the pointer is kept rather than the type,
    // which a neighbour could share.
    Bread* second = rail->m_Breads[1];
    const EBread type = Front()->type();
    TapCorrect();
    EXPECT_EQ(PlayData::score, engine->breadScore(type));
    EXPECT_EQ(*PlayData::CollectCount(static_cast<int>(type)), 1);
    EXPECT_TRUE(PlayData::IsPause);
    ASSERT_TRUE(StepUntil([] { return !PlayData::IsPause; }, 200));
    EXPECT_EQ(Front(), second);
    TapWrong();
    EXPECT_EQ(engine->timeCounter(), 0.0f);
    // The miss only empties the clock; the following frame ends play.
    Step();
    EXPECT_FALSE(PlayData::IsPlaying);
}

TEST_F(RoundTest, SortTapsDuringASlideAreIgnored) {
    StartRound();
    TapCorrect();
    const int score = PlayData::score;
    // Both sides get a tap: one is wrong for the front piece and would empty the clock if it
    // counted, the other would score.
    TapWrong();
    TapCorrect();
    EXPECT_EQ(PlayData::score, score);
    EXPECT_GT(engine->timeCounter(), 0.0f);
}

TEST_F(RoundTest, ItemShieldAbsorbsExactlyOneMiss) {
    MVUser::Item3_Equip = true;
    StartRound();
    MatchTimes(2);
    Step(8);
    TapCorrect();
    ASSERT_TRUE(StepUntil([] { return !PlayData::IsPause; }, 200));
    const int score = PlayData::score;
    const int combo = PlayData::combo;
    const float time = engine->timeCounter();
    Bread* front = Front();

    TapWrong();
    EXPECT_FALSE(MVUser::Item3_Equip);
    EXPECT_TRUE(PlayData::IsPause);
    StepSeconds(0.5);
    // The absorbed miss pauses for about half a second: 32 frames have gone by, and five more are
    // the most allowed.
    ASSERT_TRUE(StepUntil([] { return !PlayData::IsPause; }, 5));
    EXPECT_EQ(PlayData::score, score);
    EXPECT_EQ(PlayData::combo, combo);
    EXPECT_EQ(engine->timeCounter(), time);
    EXPECT_EQ(Front(), front);
    EXPECT_TRUE(PlayData::IsPlaying);

    TapWrong();
    EXPECT_EQ(engine->timeCounter(), 0.0f);
}

TEST_F(RoundTest, ItemTimeFreezesTheClockForThreeSeconds) {
    StartRound();
    Front()->data()->item = EItem::TimeExtention;
    Match();
    EXPECT_EQ(PlayData::itemCount_1, 1);
    const float frozen = engine->timeCounter();
    StepSeconds(2.9);
    EXPECT_EQ(engine->timeCounter(), frozen);
    // About 3.4 s have now passed since the slide, so a three-second freeze leaves the clock some
    // 0.4 s lower, inside the bounds of 0 and 0.5.
    StepSeconds(0.5);
    EXPECT_LT(engine->timeCounter(), frozen);
    EXPECT_GT(engine->timeCounter(), frozen - 0.5f);
}

TEST_F(RoundTest, ItemSameFoodTurnsTheRailIntoOneTypeWithoutItems) {
    StartRound();
    const EBread type = Front()->type();
    Front()->data()->item = EItem::SameFood;
    // Coins on slots 2, 4, 6 and 8 make sure there are items to lose.
    for (int i = 2; i < 10; i += 2)
        rail->m_Breads[static_cast<size_t>(i)]->data()->item = EItem::Coin;
    TapCorrect();
    StepSeconds(0.6);
    EXPECT_EQ(PlayData::itemCount_2, 1);
    for (size_t i = 0; i < rail->m_Breads.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "slot " << i);
        EXPECT_EQ(rail->m_Breads[i]->type(), type);
        EXPECT_EQ(rail->m_Breads[i]->item(), EItem::None);
    }
}

TEST_F(RoundTest, ItemCoinAddsFiveToTheRoundsCoins) {
    StartRound();
    Front()->data()->item = EItem::Coin;
    Match();
    EXPECT_EQ(PlayData::getCash, 5);
}

// Pieces the bomb sorts carry a coin, so their slides (1/100 s) finish before the next
// automatic match: all seven complete and count toward the level.
TEST_F(RoundTest, ItemBombMatchesCountTowardTheLevelWithoutScoring) {
    StartRound();
    // These 42 matches, the tapped bomb and its seven automatic ones make 50, which has to bring
    // level 2.
    MatchTimes(42);
    ASSERT_EQ(PlayData::currentLevel, 1);
    Front()->data()->item = EItem::Boomb;
    for (size_t i = 1; i <= 7; ++i)
        rail->m_Breads[i]->data()->item = EItem::Coin;
    const EBread type = Front()->type();
    const int collected = *PlayData::CollectCount(static_cast<int>(type));
    const int cash = PlayData::getCash;
    Step(8);
    TapCorrect();
    // Read after the tap, so the player's own match is already in and a later change could only
    // come from the automatic ones.
    const int score = PlayData::score;
    const int combo = PlayData::combo;
    StepSeconds(1.0);
    EXPECT_EQ(PlayData::itemCount_3, 1);
    EXPECT_EQ(engine->collectCounter(), 50);
    EXPECT_EQ(PlayData::currentLevel, 2);
    EXPECT_EQ(PlayData::score, score);
    EXPECT_EQ(PlayData::combo, combo);
    EXPECT_EQ(*PlayData::CollectCount(static_cast<int>(type)), collected + 1);
    // Seven coins at 5 each.
    EXPECT_EQ(PlayData::getCash, cash + 35);
    EXPECT_FALSE(PlayData::IsPause);
}

// Plain pieces slide for longer than the bomb's 0.1 s step, so each automatic match stops
// the slide before it and only the last completion is made.
TEST_F(RoundTest, ItemBombOvertakingASlideLosesItsCompletion) {
    StartRound();
    Front()->data()->item = EItem::Boomb;
    for (size_t i = 1; i < rail->m_Breads.size(); ++i)
        rail->m_Breads[i]->data()->item = EItem::None;
    // The tap shifts once and the bomb seven times, so slot 8 reaches the front. Of those eight
    // matches, six lose their completion and two count.
    Bread* eighth = rail->m_Breads[8];
    TapCorrect();
    StepSeconds(1.0);
    EXPECT_EQ(Front(), eighth) << "seven automatic matches shifted seven times";
    EXPECT_EQ(engine->collectCounter(), 2) << "the player's match and the bomb's last";
    EXPECT_FALSE(PlayData::IsPause);
}

// The next tap comes more than a second after the player's bomb match, so only the sequence's
// end keeps the chain alive.
TEST_F(RoundTest, ItemBombFreezesTheClockAndKeepsTheChain) {
    StartRound();
    Match();
    Step(16);
    Front()->data()->item = EItem::Boomb;
    TapCorrect();
    const double bombMatch = platform::Time::RealtimeSinceStartup();
    // The chain's first match adds nothing to the combo, so two matches make 1.
    ASSERT_EQ(PlayData::combo, 1);
    const float time = engine->timeCounter();
    StepSeconds(0.5);
    EXPECT_EQ(engine->timeCounter(), time);
    ASSERT_FALSE(InGame::UIController::singleton->m_LeftBtn->enabled()) << "the sequence runs";
    ASSERT_TRUE(StepUntil([] { return InGame::UIController::singleton->m_LeftBtn->enabled(); }));
    const double sequenceEnd = platform::Time::RealtimeSinceStartup();
    // This puts the next tap too late for the bomb match but, as checked below, still within the
    // limit of the sequence's end. A chain timed from the match would break here.
    ASSERT_TRUE(StepUntil([&] {
        return platform::Time::RealtimeSinceStartup() - bombMatch > Engine::FEVER_LIMIT_SEC;
    }));
    ASSERT_FALSE(PlayData::IsPause);
    ASSERT_LT(platform::Time::RealtimeSinceStartup() - sequenceEnd, Engine::FEVER_LIMIT_SEC);
    TapCorrect();
    EXPECT_EQ(PlayData::combo, 2);
}

}  // namespace
}  // namespace round_test
