/*
 * Plays rounds of the engine through the fixture's taps and frame steps and compares the results
 * with small tables: which breads each side takes, combo and fever, the clock and its warning, the
 * single continuation, and scores by bread level. Much of the state read here is static, in
 * PlayData, Engine and UIController, so it carries over from one table row to the next within a
 * test. Rows that play several rounds therefore start a new one each time, and those that count
 * round ends set the counter back to zero first. A frame is 1/64 s, which is how frame counts turn
 * into seconds below.
 */
#include <cstdint>
#include <limits>
#include <set>

#include "round_fixture.h"

namespace round_test {
namespace {

using InGame::Engine;
using InGame::PlayData;
using InGame::UIController;
using EBread = Engine::EBread;

// Turns positions in the shuffled type list into the breads found there, so a table can state
// which slots a side takes without knowing the shuffle. The order is kept, because the callers
// compare whole vectors. Positions are not range checked.
std::vector<EBread> Positions(const Engine& engine, std::initializer_list<int> positions) {
    std::vector<EBread> types;
    for (int p : positions)
        types.push_back(static_cast<EBread>(engine.currentTypeList()[static_cast<size_t>(p)]));
    return types;
}

TEST_F(RoundTest, EngineTypeListIsAShuffleOfTheEightBreads) {
    StartRound();
    const auto& list = engine->currentTypeList();
    // A set ignores the shuffled order but would shrink on a duplicate, so equality with 1 to 8
    // proves that each bread occurs exactly once.
    std::set<int> first8(list.begin(), list.begin() + 8);
    EXPECT_EQ(first8, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(list[8], 9);
}

TEST_F(RoundTest, EngineTypesJoinEveryFiftyMatches) {
    struct Case {
        int matches;
        int level;
        std::initializer_list<int> left;
        std::initializer_list<int> right;
    };
    // The level is matches / 50 + 1, so 300 matches give 7. Level 1 has two types in play and each
    // level adds one, even positions on the left and odd ones on the right. All eight are placed
    // by level 7, which is why the row for level 8 lists the same sides.
    const Case cases[] = {
        {0, 1, {0}, {1}},
        {50, 2, {0, 2}, {1}},
        {100, 3, {0, 2}, {1, 3}},
        {300, 7, {0, 2, 4, 6}, {1, 3, 5, 7}},
        {350, 8, {0, 2, 4, 6}, {1, 3, 5, 7}},
    };
    StartRound();
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "after " << c.matches << " matches");
        // One round runs through the whole table, so only the difference is played: the row for
        // 300 adds 300 - 100 = 200 matches. The rows must stay in ascending order.
        MatchTimes(c.matches - done);
        done = c.matches;
        ASSERT_GT(engine->timeCounter(), 0.0f);
        EXPECT_EQ(engine->collectCounter(), c.matches);
        EXPECT_EQ(PlayData::currentLevel, c.level);
        EXPECT_EQ(engine->left(), Positions(*engine, c.left));
        EXPECT_EQ(engine->right(), Positions(*engine, c.right));
        std::set<EBread> inPlay(engine->left().begin(), engine->left().end());
        inPlay.insert(engine->right().begin(), engine->right().end());
        // A bread whose type neither side takes could not be sorted, so the rail may only carry
        // types that have joined.
        for (InGame::Bread* bread : rail->m_Breads) {
            EXPECT_NE(bread->type(), EBread::None);
            EXPECT_TRUE(inPlay.contains(bread->type())) << static_cast<int>(bread->type());
        }
    }
}

TEST_F(RoundTest, EngineComboReadsFifteenWhenFeverStartsOnTheSixteenthQuickMatch) {
    StartRound();
    for (int k = 1; k <= 17; ++k) {
        SCOPED_TRACE(testing::Message() << "match " << k);
        if (k > 1)
            Step(24);  // about half a second after the previous tap
        TapCorrect();
        // The first match opens the chain at 0, so match k reads k - 1: fever comes on at match 16
        // with a combo of 15, and match 17 leaves the maximum at 16.
        EXPECT_EQ(PlayData::combo, k - 1);
        EXPECT_EQ(Engine::IsFever, k >= 16);
        ASSERT_TRUE(StepUntil([] { return !PlayData::IsPause; }, 200));
    }
    EXPECT_EQ(PlayData::max_combo, 16);
}

TEST_F(RoundTest, EngineChainBreaksAtOneSecond) {
    struct Case {
        int gapFrames;
        int comboAfter;
        const char* why;
    };
    // The gap is counted from tap to tap, slide included. 63 / 64 is 0.984 s, and 64 frames make
    // exactly 1.0 s without rounding error, so the two rows sit on either side of the limit.
    const Case cases[] = {
        {63, 2, "0.984 s keeps the chain"},
        {64, 0, "exactly 1.0 s is too slow"},
        {96, 0, "1.5 s is too slow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StartRound();
        MatchTimes(1);
        Step(30);
        TapCorrect();
        // Two quick matches leave the combo at 1, so the third tap tells the cases apart: 2 if the
        // chain held, 0 if it broke.
        ASSERT_EQ(PlayData::combo, 1);
        Step(c.gapFrames);
        TapCorrect();
        EXPECT_EQ(PlayData::combo, c.comboAfter);
        ASSERT_TRUE(StepUntil([] { return !PlayData::IsPause; }, 200));
    }
}

TEST_F(RoundTest, EngineFeverEndsWithASlowMatch) {
    StartRound();
    Match();
    // With the match before the loop this makes sixteen, the number at which fever starts.
    for (int k = 0; k < 15; ++k) {
        Step(16);
        Match();
    }
    ASSERT_TRUE(Engine::IsFever);
    // 70 / 64 is about 1.09 s, just over the one second a chain survives.
    Step(70);
    Match();
    EXPECT_FALSE(Engine::IsFever);
    EXPECT_EQ(PlayData::combo, 0);
}

TEST_F(RoundTest, EngineWarnsBelowThreeTenthsOfTheClock) {
    struct Case {
        bool continued;
        float limit;
        float threshold;
    };
    // The threshold follows the limit in force, not the round's first one: 0.3 * 60 = 18 and,
    // after a continuation, 0.3 * 15 = 4.5.
    const Case cases[] = {{false, 60.0f, 18.0f}, {true, 15.0f, 4.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit);
        roundEnds = 0;
        StartRound();
        if (c.continued) {
            TapWrong();
            RunFail();
            UIController::OnFailCallback(true);
        }
        ASSERT_EQ(engine->limitTime(), c.limit);
        // Stops at most 0.1 s, about six frames, above the threshold to see that no warning shows
        // yet; the 20 frames allowed next are ample to cross it.
        ASSERT_TRUE(StepUntil([&] { return engine->timeCounter() < c.threshold + 0.1f; }));
        EXPECT_FALSE(UIController::IsWarnShown());
        ASSERT_TRUE(StepUntil([&] { return engine->timeCounter() < c.threshold; }, 20));
        EXPECT_TRUE(UIController::IsWarnShown());
        // End this round before the next row starts one.
        TapWrong();
        RunFail();
        // In the first row this refusal ends the round. In the continued row the offer is already
        // spent, so the failure has ended the round itself and the answer is ignored. The count is
        // one either way.
        UIController::OnFailCallback(false);
        ASSERT_EQ(roundEnds, 1);
    }
}

TEST_F(RoundTest, EngineContinuationIsOfferedOnce) {
    struct Case {
        bool first;
        bool second;
        int endsAfterFirst;
        const char* why;
    };
    const Case cases[] = {
        {false, false, 1, "a refusal ends the round"},
        {true, false, 0, "a second time-up ends it without a second offer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        roundEnds = 0;
        StartRound();
        TapWrong();
        RunFail();
        ASSERT_TRUE(UIController::IsOfferOpen());
        UIController::OnFailCallback(c.first);
        EXPECT_EQ(roundEnds, c.endsAfterFirst);
        if (c.first) {
            EXPECT_EQ(engine->limitTime(), 15.0f);
            // The tolerance leaves room for one frame, 0.0156 s, already taken off the new clock.
            EXPECT_NEAR(engine->timeCounter(), 15.0f, 0.02f);
            EXPECT_TRUE(PlayData::IsPlaying);
            // The clock runs at once, while the count plays again.
            Step(10);
            EXPECT_LT(engine->timeCounter(), 15.0f);
            for (InGame::Bread* bread : rail->m_Breads) {
                EXPECT_EQ(bread->State(), InGame::Bread::EState::Idle);
                EXPECT_EQ(bread->item(), Engine::EItem::None);
            }
            ASSERT_TRUE(StepUntil([] { return !UIController::IsCounting(); }));
            TapWrong();
            RunFail();
            EXPECT_FALSE(UIController::IsOfferOpen());
            EXPECT_EQ(roundEnds, 1);
        }
        // A late or repeated answer changes nothing.
        UIController::OnFailCallback(true);
        // About three seconds, so that an end triggered late by the repeated answer would still be
        // counted.
        Step(200);
        EXPECT_EQ(roundEnds, 1);
        EXPECT_FALSE(PlayData::IsPlaying);
    }
}

TEST_F(RoundTest, EnginePausedFramesCostNoTime) {
    StartRound();
    const float before = engine->timeCounter();
    PlayData::IsPause = true;
    Step(120);
    // Exact equality is meant: a paused frame must take nothing off, not merely very little.
    EXPECT_EQ(engine->timeCounter(), before);
    PlayData::IsPause = false;
    Step(64);
    EXPECT_NEAR(engine->timeCounter(), before - 1.0f, 0.05f);
}

TEST_F(RoundTest, EngineTapsWaitForTheIntro) {
    Engine::PlayGame(nullptr);
    ASSERT_TRUE(StepUntil([] { return PlayData::IsPlaying; }));
    ASSERT_TRUE(engine->introRunning()) << "the count's button slide ends before the intro";
    // Both sides are tapped because one of them has to be wrong for the front bread, whichever it
    // is. A clock still above zero shows that the mistake was not taken.
    InGame::Engine::OnLeft();
    InGame::Engine::OnRight();
    EXPECT_GT(engine->timeCounter(), 0.0f);
    ASSERT_TRUE(StepUntil([this] { return !engine->introRunning(); }, 100));
    for (InGame::Bread* bread : rail->m_Breads)
        EXPECT_NE(bread->type(), EBread::None);
    EXPECT_EQ(rail->QueueSize(), Engine::BATCH_SIZE);
}

TEST_F(RoundTest, EngineMissingBreadLevelRowScoresAsTheNearestLowerLevel) {
    MVUser::BreadLV(3, 7);  // rows exist for levels 1 and 2 only
    StartRound();
    // Bread_01 scores 10 from the first row, while level 7 of Bread_03 falls back to the row for
    // level 2 and scores 20.
    EXPECT_EQ(engine->breadScore(EBread::Bread_01), 10);
    EXPECT_EQ(engine->breadScore(EBread::Bread_03), 20);
}

TEST_F(RoundTest, EngineLevelFarAboveTheTableScoresAsItsTopRowAtOnce) {
    // The setter stores any level that is not negative; the search goes by the rows there are.
    MVUser::BreadLV(4, std::numeric_limits<std::int32_t>::max());
    StartRound();
    // Counting down from this level one at a time would take some two billion steps before
    // reaching a row.
    EXPECT_EQ(engine->breadScore(EBread::Bread_04), 20);
}

}  // namespace
}  // namespace round_test
