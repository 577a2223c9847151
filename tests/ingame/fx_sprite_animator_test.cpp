/*
 * Plays short runs of numbered sprites through a SpriteAnimator and checks which one is on show at
 * each interval. MakeAnimator builds the object with its renderer, image and frames, Start picks
 * the play call for a mode, and Shown samples the result while stepping the scene by whole
 * intervals. The tests then cover the order of each mode, a restart in the middle of a loop,
 * stopping, and starting without a Play call. Time moves only through the stepped frames, so an
 * expected list maps one to one onto intervals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ingame/sprite_animator.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_renderer.h"

namespace {

// A power of two, so adding frames up gives exact binary values and an interval ends on a whole
// frame without rounding drift.
constexpr double FRAME = 1.0 / 64.0;
constexpr int FRAMES_PER_STEP = 4;

enum class Mode { Once, Loop, Bounce };

class SpriteAnimatorTest : public ::testing::Test {
protected:
    platform::testing::SceneFixture scene_;

    // Each sprite is named after its index, which lets Shown turn the name back into a frame
    // number. The names list is filled in step with the sprites. With 0 frames both lists stay
    // empty, the case that must show nothing.
    SpriteAnimator* MakeAnimator(int frames) {
        auto* object = platform::GameObject::CreateUI("Animator");
        auto* animator = object->AddComponent<SpriteAnimator>();
        animator->m_Renderer = object->AddComponent<platform::SpriteRenderer>();
        animator->m_Image = object->AddComponent<platform::Image>();
        // 4 frames of 1/64 s make an interval of 0.0625 s.
        animator->m_Interval = static_cast<float>(FRAMES_PER_STEP * FRAME);
        for (int i = 0; i < frames; ++i) {
            auto sprite = std::make_shared<platform::Sprite>();
            sprite->name = std::to_string(i);
            animator->m_Sprites.push_back(sprite);
            animator->m_Names.push_back(sprite->name);
        }
        return animator;
    }

    // The frame on show at the start of each of `steps` intervals, on the renderer; -1 for
    // none. The image must always agree with the renderer.
    static std::vector<int> Shown(SpriteAnimator* animator, int steps) {
        std::vector<int> shown;
        for (int s = 0; s < steps; ++s) {
            // The first sample is taken before any stepping, so n samples cover n - 1 intervals
            // and a list starts with the frame that Play itself put up.
            if (s > 0)
                platform::testing::StepFrames(FRAMES_PER_STEP, FRAME);
            const auto& sprite = animator->m_Renderer->sprite();
            EXPECT_EQ(sprite, animator->m_Image->sprite());
            shown.push_back(sprite ? std::stoi(sprite->name) : -1);
        }
        return shown;
    }
};

void Start(SpriteAnimator* animator, Mode mode) {
    if (mode == Mode::Bounce)
        animator->PlayBounce();
    else
        animator->Play(mode == Mode::Loop);
}

TEST_F(SpriteAnimatorTest, FramesFollowTheModesOrder) {
    struct Case {
        const char* name;
        Mode mode;
        int frames;
        std::vector<int> shown;
    };
    // Bounce shows each end frame for two intervals: with 4 frames the run 0 1 2 3 3 2 1 0 repeats
    // every 8 intervals, so the list's ninth entry is 0 again.
    const Case cases[] = {
        {"once stops on the last frame", Mode::Once, 4, {0, 1, 2, 3, 3, 3, 3, 3, 3, 3}},
        {"loop cycles", Mode::Loop, 4, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
        {"bounce turns at both ends", Mode::Bounce, 4, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2}},
        {"a single frame loops on itself", Mode::Loop, 1, {0, 0, 0, 0}},
        {"a single frame bounces on itself", Mode::Bounce, 1, {0, 0, 0, 0}},
        {"no frames shows nothing", Mode::Loop, 0, {-1, -1, -1}},
        {"no frames bounces nothing", Mode::Bounce, 0, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteAnimator* animator = MakeAnimator(c.frames);
        Start(animator, c.mode);
        EXPECT_EQ(Shown(animator, static_cast<int>(c.shown.size())), c.shown);
        // All cases share one scene, and a loop or bounce has no end of its own.
        animator->Stop();
    }
}

TEST_F(SpriteAnimatorTest, PlayAgainRestartsFromTheFirstFrame) {
    SpriteAnimator* animator = MakeAnimator(4);
    animator->Play(true);
    // Two intervals bring the loop to frame 2, so a restart that kept the old position would show
    // up in the first sample.
    platform::testing::StepFrames(2 * FRAMES_PER_STEP, FRAME);
    animator->Play(false);
    // A loop still running beside the new one would wrap back to 0 after frame 3.
    EXPECT_EQ(Shown(animator, 8), (std::vector<int>{0, 1, 2, 3, 3, 3, 3, 3}));
}

TEST_F(SpriteAnimatorTest, StopKeepsTheFrameOnShow) {
    for (Mode mode : {Mode::Loop, Mode::Bounce}) {
        SCOPED_TRACE(mode == Mode::Loop ? "loop" : "bounce");
        SpriteAnimator* animator = MakeAnimator(4);
        Start(animator, mode);
        platform::testing::StepFrames(2 * FRAMES_PER_STEP, FRAME);
        animator->Stop();
        // Frame 2 was reached after two intervals; the five samples span four more, enough for a
        // run still going to move on in either mode.
        EXPECT_EQ(Shown(animator, 5), (std::vector<int>{2, 2, 2, 2, 2}));
    }
}

TEST_F(SpriteAnimatorTest, PlayOnAwakeStartsWithTheLoopSetting) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "once");
        SpriteAnimator* animator = MakeAnimator(2);
        animator->playOnAwake = true;
        animator->m_Loop = loop;
        // The flags are set after the component was added, so the start is left to the first
        // stepped frame. The samples then begin one frame into the run and still fall inside
        // successive intervals.
        platform::testing::StepFrame(FRAME);
        const std::vector<int> expected =
            loop ? std::vector<int>{0, 1, 0, 1} : std::vector<int>{0, 1, 1, 1};
        EXPECT_EQ(Shown(animator, 4), expected);
        animator->Stop();
    }
}

}  // namespace
