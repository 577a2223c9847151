/*
 * Drives an Animator through fixed frame steps and reads the result back from the transform scale
 * and the CanvasGroup alpha it animates. Most tests build a Rig after the UiFixture, call Play,
 * step some frames and compare with values worked out by hand from the clip's keys. The last test
 * calls Sample directly with a track and a time, so it needs no scene or frames.
 */
#include "platform/ui/animator.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using testing::StepFrame;
using ui_test::MakeBox;
using ui_test::MakeCanvas;
using Key = Animator::Key;
using Ease = Animator::Ease;
using Property = Animator::Property;

// Frames of 1/16 s, exact in binary, so clip times land on frames without rounding.
constexpr double FRAME = 1.0 / 16.0;

// A popup's opening pop: the card overshoots and settles while the whole popup fades in.
Animator::Clip PopClip() {
    // Both tracks end at 0.25 s, so the clip lasts four frames. The path "Card" names a child of
    // the animator's object, and the empty path means that object itself.
    return {{
        {Property::Scale, "Card", {{0.0f, 0.8f}, {0.125f, 1.05f}, {0.25f, 1.0f}}},
        {Property::Alpha, "", {{0.0f, 0.0f}, {0.25f, 1.0f}}},
    }};
}

// Scale only, on the same target as Pop and with no alpha track, which the switching test relies
// on.
Animator::Clip ShrinkClip() {
    return {{{Property::Scale, "Card", {{0.0f, 1.0f}, {0.5f, 0.5f}}}}};
}

// The members initialise in declaration order, and the later ones use the earlier pointers, so
// reordering them would break the setup.
struct Rig {
    GameObject* root = MakeCanvas("Canvas");
    GameObject* popup = MakeBox("Popup", root, {0, 0}, {480, 800});
    GameObject* card = MakeBox("Card", popup, {0, 0}, {400, 300});
    CanvasGroup* group = popup->AddComponent<CanvasGroup>();
    Animator* animator = popup->AddComponent<Animator>();

    Rig() {
        animator->AddState("Pop", PopClip());
        animator->AddState("Shrink", ShrinkClip());
    }
    // Reads x alone, which stands for the whole scale because the clips animate it as one number.
    float scale() const { return card->transform().localScale().x; }
    float alpha() const { return group->alpha(); }
};

// Play has to apply time 0 itself: the first expectations run before any frame is stepped.
TEST(Animator, PlayShowsTheFirstFrameAtOnceAndFollowsTheKeys) {
    ui_test::UiFixture ui;
    Rig rig;
    rig.animator->Play("Pop");
    EXPECT_FLOAT_EQ(rig.scale(), 0.8f);
    EXPECT_FLOAT_EQ(rig.alpha(), 0.0f);
    EXPECT_EQ(rig.animator->currentState(), "Pop");
    EXPECT_TRUE(rig.animator->isPlaying());

    struct Case {
        float time, scale, alpha;
        bool playing;
    };
    // A row is one frame after the row above; `time` only labels the trace, so rows can't be
    // dropped or reordered. At 0.0625 the scale is halfway from 0.8 to 1.05, which is 0.925, and
    // alpha is a quarter of the way. At 0.25 the clip reaches its end and isPlaying is already
    // false on that frame.
    const Case cases[] = {
        {0.0625f, 0.925f, 0.25f, true}, {0.125f, 1.05f, 0.5f, true},
        {0.1875f, 1.025f, 0.75f, true}, {0.25f, 1.0f, 1.0f, false},
        {0.3125f, 1.0f, 1.0f, false},  // the last frame stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        StepFrame(FRAME);
        EXPECT_NEAR(rig.scale(), c.scale, 1e-5f);
        EXPECT_NEAR(rig.alpha(), c.alpha, 1e-5f);
        EXPECT_EQ(rig.animator->isPlaying(), c.playing);
    }
    EXPECT_EQ(rig.animator->currentState(), "Pop");
    // Five frames make 0.3125 s, but the state time stops at the clip's length.
    EXPECT_FLOAT_EQ(rig.animator->stateTime(), 0.25f);
}

TEST(Animator, PlayAgainRestartsFromTheFirstFrame) {
    struct Case {
        const char* name;
        int framesBefore;  // into the clip (4 frames = its end)
    };
    // Two frames stop mid-clip at the overshoot; six go two frames past the end, where the
    // animator is no longer playing.
    const Case cases[] = {{"while playing", 2}, {"after the end", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::UiFixture ui;
        Rig rig;
        rig.animator->Play("Pop");
        for (int i = 0; i < c.framesBefore; ++i)
            StepFrame(FRAME);
        // Playing the state that is already current is a restart, not a no-op, and it takes effect
        // before the next frame.
        rig.animator->Play("Pop");
        EXPECT_FLOAT_EQ(rig.scale(), 0.8f);
        EXPECT_FLOAT_EQ(rig.alpha(), 0.0f);
        EXPECT_FLOAT_EQ(rig.animator->stateTime(), 0.0f);
        EXPECT_TRUE(rig.animator->isPlaying());
        StepFrame(FRAME);
        EXPECT_NEAR(rig.scale(), 0.925f, 1e-5f);
    }
}

TEST(Animator, SwitchingStatesLeavesTracksTheNewStateDoesNotHave) {
    ui_test::UiFixture ui;
    Rig rig;
    rig.animator->Play("Pop");
    StepFrame(FRAME);
    rig.animator->Play("Shrink");
    StepFrame(FRAME);
    // One frame is an eighth of Shrink's 0.5 s, so the scale is 1 - 0.5 / 8 = 0.9375.
    EXPECT_NEAR(rig.scale(), 0.9375f, 1e-5f);
    // Shrink has no alpha track: the fade stays where Pop left it.
    EXPECT_NEAR(rig.alpha(), 0.25f, 1e-5f);
    EXPECT_EQ(rig.animator->currentState(), "Shrink");
}

TEST(Animator, StopFreezesTheFrame) {
    ui_test::UiFixture ui;
    Rig rig;
    rig.animator->Play("Pop");
    StepFrame(FRAME);
    rig.animator->Stop();
    EXPECT_FALSE(rig.animator->isPlaying());
    // Eight frames are twice Pop's length, so a clip still running would have reached scale 1 and
    // alpha 1.
    for (int i = 0; i < 8; ++i)
        StepFrame(FRAME);
    EXPECT_NEAR(rig.scale(), 0.925f, 1e-5f);
    EXPECT_NEAR(rig.alpha(), 0.25f, 1e-5f);
    EXPECT_EQ(rig.animator->currentState(), "Pop");
}

TEST(Animator, UnknownStateWarnsAndStops) {
    ui_test::UiFixture ui;
    Rig rig;
    std::vector<std::string> warnings;
    // The warning is expected, so it is kept off stderr, and the echo is turned back on afterwards
    // for later tests. The listener writes to a local vector, so it must be unsubscribed before
    // the test returns.
    Log::SetEchoToStderr(false);
    auto id = Log::Subscribe([&](const LogLine& line) {
        if (line.type == LogType::Warning)
            warnings.push_back(line.message);
    });
    rig.animator->Play("Pop");
    rig.animator->Play("Spin");
    Log::Unsubscribe(id);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(warnings, std::vector<std::string>{"Animator of 'Canvas/Popup' has no state 'Spin'"});
    EXPECT_FALSE(rig.animator->isPlaying());
    StepFrame(FRAME);
    // The failed Play wrote nothing and ended Pop, whose first frame is still showing after a
    // step.
    EXPECT_FLOAT_EQ(rig.scale(), 0.8f);
}

TEST(Animator, TracksWithoutTheirTargetAreSkipped) {
    ui_test::UiFixture ui;
    GameObject* root = MakeCanvas("Canvas");
    GameObject* popup = MakeBox("Popup", root, {0, 0}, {480, 800});
    auto* animator = popup->AddComponent<Animator>();
    // No CanvasGroup on the popup and no child "Missing": only the own scale moves.
    animator->AddState("Pop", {{
                                  {Property::Alpha, "", {{0.0f, 0.0f}, {0.25f, 1.0f}}},
                                  {Property::Scale, "Missing", {{0.0f, 2.0f}}},
                                  {Property::Scale, "", {{0.0f, 0.5f}, {0.25f, 1.0f}}},
                              }});
    animator->Play("Pop");
    StepFrame(FRAME);
    // A quarter of the way from 0.5 to 1 gives 0.625, so the two skipped tracks did not hold up
    // the one after them.
    EXPECT_NEAR(popup->transform().localScale().x, 0.625f, 1e-5f);
    // A missing CanvasGroup is not added on the track's behalf.
    EXPECT_EQ(popup->GetComponent<CanvasGroup>(), nullptr);
}

TEST(Animator, AnInactiveObjectDoesNotAdvance) {
    ui_test::UiFixture ui;
    Rig rig;
    rig.animator->Play("Pop");
    rig.popup->SetActive(false);
    for (int i = 0; i < 8; ++i)
        StepFrame(FRAME);
    // Play ran while the object was active, so the first frame is applied, but the eight frames
    // afterwards add no time.
    EXPECT_FLOAT_EQ(rig.animator->stateTime(), 0.0f);
    EXPECT_FLOAT_EQ(rig.scale(), 0.8f);
}

TEST(Animator, SampleHoldsTheEndsAndShapesEachSegmentByItsEase) {
    struct Case {
        const char* name;
        Ease ease;
        float time, expected;
    };
    // From 1 at t = 1 to 3 at t = 2, shaped by `ease`.
    const Case cases[] = {
        {"before the first key", Ease::Linear, 0.0f, 1.0f},
        {"on the first key", Ease::Linear, 1.0f, 1.0f},
        {"linear midway", Ease::Linear, 1.5f, 2.0f},
        {"ease in starts slow", Ease::EaseIn, 1.5f, 1.5f},
        {"ease out starts fast", Ease::EaseOut, 1.5f, 2.5f},
        {"ease in-out first quarter", Ease::EaseInOut, 1.25f, 1.25f},
        {"ease in-out midway", Ease::EaseInOut, 1.5f, 2.0f},
        {"ease in-out last quarter", Ease::EaseInOut, 1.75f, 2.75f},
        {"on the last key", Ease::EaseIn, 2.0f, 3.0f},
        {"after the last key", Ease::EaseOut, 5.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ease sits on the later key and shapes the segment leading to it. The expected values
        // are quadratic: midway, ease in gives 1 + 2 * 0.25 = 1.5 and ease out 1 + 2 * 0.75 = 2.5.
        Animator::Track track{Property::Scale, "", {{1.0f, 1.0f}, {2.0f, 3.0f, c.ease}}};
        EXPECT_NEAR(Animator::Sample(track, c.time), c.expected, 1e-5f);
    }
    Animator::Track single{Property::Alpha, "", {{0.5f, 0.7f}}};
    EXPECT_FLOAT_EQ(Animator::Sample(single, 0.0f), 0.7f);
    EXPECT_FLOAT_EQ(Animator::Sample(single, 9.0f), 0.7f);
    // Two keys at one time make a jump, not a division by zero.
    Animator::Track jump{Property::Alpha, "", {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}}};
    EXPECT_FLOAT_EQ(Animator::Sample(jump, 0.49f), 0.0f);
    // At the shared time the later key wins, so the jump is complete on the instant itself.
    EXPECT_FLOAT_EQ(Animator::Sample(jump, 0.5f), 1.0f);
}

}  // namespace
}  // namespace platform
