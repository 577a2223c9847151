/*
 * Checks the seeded random ranges and the clock's text form, then lets a pinned clock run on
 * simulated frames. The random tests set the seed first, so their draws repeat from run to run.
 * The clock test needs its scene fixture before it pins the time, because the fixture resets the
 * clock.
 */
#include <gtest/gtest.h>

#include <set>

#include "frame_stepper.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"

namespace platform {
namespace {

TEST(Random, IntRangeExcludesMaxAndSeedRepeats) {
    Random::InitState(7);
    std::set<int> seen;
    std::vector<int> first;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(1, 4);
        seen.insert(v);
        if (i < 20)
            first.push_back(v);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // These two calls stand before the second InitState, so it does not matter whether they use up
    // a draw.
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range answers min";
    EXPECT_EQ(Random::Range(5, 2), 5);

    Random::InitState(7);
    for (int expected : first)
        EXPECT_EQ(Random::Range(1, 4), expected);
}

TEST(Random, FloatRangeStaysInsideBothBounds) {
    Random::InitState(3);
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
    }
}

TEST(Clock, ParsesAndFormatsTheDriverForm) {
    struct Case {
        const char* text;
        bool valid;
        int weekday;
    };
    const Case cases[] = {
        {"2026-12-20 23:59:59", true, 0},  // a Sunday
        {"2026-12-23 06:00:00", true, 3},  // a Wednesday
        {"2024-02-29 12:00:00", true, 4},  // leap day
        {"2026-12-23", true, 3},           {"2023-02-29 00:00:00", false, 0},
        {"2026-13-01 00:00:00", false, 0}, {"2026-12-23 24:00:00", false, 0},
        {"yesterday", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = Clock::ParseIso(c.text);
        // Fatal on purpose: an empty result must not reach the dereference below.
        ASSERT_EQ(t.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(Clock::ToCivil(*t).weekday, c.weekday);
        std::string text = c.text;
        // A date alone has 10 characters and is read as midnight, so the formatted text gains a
        // time that the input lacked.
        if (text.size() == 10)
            text += " 00:00:00";
        EXPECT_EQ(Clock::FormatIso(*t), text);
    }
}

TEST(Clock, PinnedClockMovesWithSimulatedTime) {
    testing::SceneFixture fixture;
    Clock::Set(*Clock::ParseIso("2026-12-19 23:59:30"));
    // 60 * 45 frames of 1/60 second are 45 seconds: 30 to midnight and 15 beyond.
    testing::StepFrames(60 * 45);
    CivilTime now = Clock::ToCivil(Clock::Now());
    EXPECT_EQ(Clock::FormatIso(Clock::Now()), "2026-12-20 00:00:15");
    EXPECT_EQ(now.weekday, 0) << "crossing midnight lands on Sunday";
    Clock::UseSystemClock();
}

}  // namespace
}  // namespace platform
