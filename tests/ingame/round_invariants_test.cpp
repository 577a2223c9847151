/*
 * Checks the checker: a sound round must give an empty list of broken rules, and a round spoiled
 * on purpose must give a line naming the damage. The first test looks at the start, after a level
 * up and after a miss; the second spoils the round differently in each case and searches the lines
 * for a phrase.
 */
#include "ingame/round_invariants.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "round_fixture.h"

namespace round_test {
namespace {

using InGame::PlayData;
using InGame::RoundInvariants;
using EBread = InGame::Engine::EBread;

// A type that the round has not handed out: the last of the shuffled list.
EBread TypeNotInPlay(const InGame::Engine& engine) {
    // Index 7 is the eighth entry, so this holds only while the round has yet to bring in its last
    // type, as at the start.
    return static_cast<EBread>(engine.currentTypeList()[7]);
}

bool Mentions(const std::vector<std::string>& broken, const std::string& words) {
    for (const std::string& line : broken) {
        if (line.find(words) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(RoundTest, InvariantsHoldThroughAPlayedRound) {
    StartRound();
    EXPECT_TRUE(RoundInvariants::Broken(*engine, FRAME).empty());
    MatchTimes(60);
    EXPECT_EQ(PlayData::currentLevel, 2);
    EXPECT_TRUE(RoundInvariants::Broken(*engine, FRAME).empty());
    TapWrong();
    RunFail();
    EXPECT_TRUE(RoundInvariants::Broken(*engine, FRAME).empty());
}

TEST_F(RoundTest, InvariantsNameEachBreak) {
    struct Case {
        const char* name;
        std::function<void(InGame::Engine&, InGame::Rail&)> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"combo above its best", [](auto&, auto&) { PlayData::combo = PlayData::max_combo + 1; },
         "above the best"},
        {"negative combo",
         [](auto&, auto&) {
             PlayData::combo = -1;
             // With the best at 0, a combo of -1 is not above it, so the first case's rule stays
             // out of the way.
             PlayData::max_combo = 0;
         },
         "combo -1"},
        {"a level without its new type", [](auto&, auto&) { PlayData::currentLevel += 1; },
         "types on the sides"},
        {"a piece no side takes",
         [](InGame::Engine& e, InGame::Rail& r) {
             r.m_Breads[3]->Set(std::make_shared<InGame::Bread::Data>(
                 InGame::Bread::Data{TypeNotInPlay(e), InGame::EItem::None}));
         },
         "on the rail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRound();
        // Without this, the phrase could come from something other than the spoil.
        ASSERT_TRUE(RoundInvariants::Broken(*engine, FRAME).empty());
        c.spoil(*engine, *rail);
        EXPECT_TRUE(Mentions(RoundInvariants::Broken(*engine, FRAME), c.says));
        // The cases share one engine and the static PlayData, so the damage must not reach the
        // next case's opening check.
        InGame::Engine::Clean();
        PlayData::Reset();
    }
}

}  // namespace
}  // namespace round_test
