/*
 * Checks a running round against rules that should hold on every frame and describes each breach
 * in a line of text. Broken tests the combo itself, then passes one shared list through the clock,
 * side and rail checks, which append to it. A breach does not stop the later checks, so one call
 * can report several.
 */
#include "ingame/round_invariants.h"

#include <fmt/format.h>

#include <algorithm>

#include "ingame/bread.h"
#include "ingame/engine.h"
#include "ingame/play_data.h"
#include "ingame/rail.h"

namespace InGame {
namespace {

// Absorbs float rounding where a value may lie exactly one frame below zero.
constexpr float SLACK = 1e-6f;
constexpr int MAX_TYPES = 8;

bool Holds(const std::vector<EBread>& side, EBread type) {
    return std::find(side.begin(), side.end(), type) != side.end();
}

// The first test is a negated comparison, so a clock that is not a number is reported as well.
void CheckClock(const Engine& engine, float frame, std::vector<std::string>& broken) {
    // The timer subtracts only while the clock is above zero, so it ends at most a frame below.
    if (!(engine.timeCounter() > -frame - SLACK))
        broken.push_back(fmt::format("the clock ran to {} s", engine.timeCounter()));
    if (engine.timeCounter() > engine.limitTime())
        broken.push_back(fmt::format("the clock {} s is above its limit {} s", engine.timeCounter(),
                                     engine.limitTime()));
    if (engine.timeBindTime() + frame + SLACK < 0.0f)
        broken.push_back(fmt::format("the freeze ran to {} s", engine.timeBindTime()));
}

// Level 3 expects 4 types, split 2 and 2; level 4 expects 5, split 3 and 2. From level 7 on the
// total stays at 8.
void CheckSides(const Engine& engine, std::vector<std::string>& broken) {
    const size_t left = engine.left().size();
    const size_t right = engine.right().size();
    const auto expected = static_cast<size_t>(std::min(PlayData::currentLevel + 1, MAX_TYPES));
    if (left + right != expected)
        broken.push_back(fmt::format("level {} has {} types on the sides, not {}",
                                     PlayData::currentLevel, left + right, expected));
    // Left takes the odd additions, so it is never behind the right, nor two ahead.
    if (left < right || left > right + 1)
        broken.push_back(fmt::format("the sides hold {} and {} types", left, right));
}

void CheckRail(const Engine& engine, std::vector<std::string>& broken) {
    if (engine.m_BreadRail == nullptr)
        return;
    // A piece on neither side, or on both, could never be sorted right.
    for (const Bread* bread : engine.m_BreadRail->m_Breads) {
        const EBread type = bread->type();
        if (type == EBread::None)
            continue;
        // Equal answers mean the type is on both sides or on neither, so one comparison catches
        // both cases.
        if (Holds(engine.left(), type) == Holds(engine.right(), type))
            broken.push_back(fmt::format("a piece of type {} on the rail", static_cast<int>(type)));
    }
}

}  // namespace

std::vector<std::string> RoundInvariants::Broken(const Engine& engine, double frameSeconds) {
    std::vector<std::string> broken;
    if (PlayData::combo > PlayData::max_combo)
        broken.push_back(
            fmt::format("combo {} above the best {}", PlayData::combo, PlayData::max_combo));
    if (PlayData::combo < 0)
        broken.push_back(fmt::format("combo {}", PlayData::combo));
    CheckClock(engine, static_cast<float>(frameSeconds), broken);
    // Below level 1 the sides and the rail are not judged.
    if (PlayData::currentLevel >= 1) {
        CheckSides(engine, broken);
        CheckRail(engine, broken);
    }
    return broken;
}

}  // namespace InGame
