/*
 * Moves and scales an object by tweens over stepped frames and checks its values on the way, its
 * end state and how often the callback ran. Sixty frames make one second, so a frame count gives
 * the progress to expect. The last test checks the easing curves alone, without a scene.
 */
#include "platform/ui/tween.h"

#include <gtest/gtest.h>

#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace platform {
namespace {

using testing::StepFrames;

class TweenTest : public ::testing::Test, public testing::SceneFixture {
protected:
    // Has to be declared before target, which is bound to this object's transform.
    GameObject* object = GameObject::Create("Moved");
    Transform& target = object->transform();
    int done = 0;
    Tween::Done Count() {
        return [this] { ++done; };
    }
};

TEST_F(TweenTest, ReachesTheTargetOnTimeAndReportsOnce) {
    Tween::ScaleTo(target, {2, 2, 1}, 0.5f, Ease::QuadOut, Count());
    // Half of the 0.5 seconds: quad-out has covered 0.75 of the way, so the scale is near 1.75.
    StepFrames(15);
    EXPECT_GT(target.localScale().x, 1.5f) << "an ease-out covers most of the way early";
    EXPECT_LT(target.localScale().x, 2.0f);
    EXPECT_EQ(done, 0);
    // 31 frames in total, one more than the duration needs, so rounding in the time can't leave
    // the tween unfinished.
    StepFrames(16);
    EXPECT_FLOAT_EQ(target.localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(target.localScale().z, 1.0f);
    EXPECT_EQ(done, 1);
    StepFrames(30);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ScaleAndPositionRunSideBySideAndANewTweenReplacesTheOldOne) {
    Tween::MoveTo(target, {100, 0, 0}, 1.0f, Ease::Linear, Count());
    Tween::ScaleTo(target, {3, 3, 3}, 0.25f, Ease::Linear);
    StepFrames(30);
    EXPECT_NEAR(target.localPosition().x, 50.0f, 1.0f);
    EXPECT_FLOAT_EQ(target.localScale().x, 3.0f);
    Tween::MoveTo(target, {0, 0, 0}, 0.5f, Ease::Linear);
    // 70 frames in total, past the 60 the first move needed. Had it stayed alive, it would have
    // pulled x toward 100 and reported.
    StepFrames(40);
    EXPECT_FLOAT_EQ(target.localPosition().x, 0.0f);
    EXPECT_EQ(done, 0) << "a replaced tween does not report";
}

TEST_F(TweenTest, AnObjectSwitchedOffKeepsWhereItWasAndDropsTheCallback) {
    Tween::MoveTo(target, {60, 0, 0}, 1.0f, Ease::Linear, Count());
    StepFrames(30);
    object->SetActive(false);
    const float stopped = target.localPosition().x;
    object->SetActive(true);
    // Enough frames for the second half of the move, so a tween that resumed would show.
    StepFrames(60);
    EXPECT_FLOAT_EQ(target.localPosition().x, stopped);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, NoTimeOrAnInactiveObjectEndsAtOnce) {
    Tween::ScaleTo(target, {4, 4, 4}, 0.0f, Ease::QuadOut, Count());
    // No frame has been stepped: the end value and the callback both have to be there when the
    // call returns.
    EXPECT_FLOAT_EQ(target.localScale().x, 4.0f);
    object->SetActive(false);
    Tween::MoveTo(target, {9, 9, 0}, 1.0f, Ease::QuadOut, Count());
    EXPECT_FLOAT_EQ(target.localPosition().y, 9.0f);
    EXPECT_EQ(done, 2);
}

TEST(TweenEase, CurvesStartAtZeroEndAtOneAndBend) {
    const struct {
        Ease ease;
        float half;
    } cases[] = {
        {Ease::Linear, 0.5f},     {Ease::QuadIn, 0.25f},     {Ease::QuadOut, 0.75f},
        {Ease::SineIn, 0.29289f}, {Ease::SineOut, 0.70711f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Tween::Apply(c.ease, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(Tween::Apply(c.ease, 1.0f), 1.0f, 1e-5f);
        // Quad-in gives 0.5 * 0.5 = 0.25 and quad-out mirrors it; sine-in is 1 - cos(45°) =
        // 0.29289.
        EXPECT_NEAR(Tween::Apply(c.ease, 0.5f), c.half, 1e-3f);
    }
    EXPECT_GT(Tween::Apply(Ease::BackOut, 0.7f), 1.0f) << "back-out overshoots before settling";
}

}  // namespace
}  // namespace platform
