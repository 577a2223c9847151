/*
 * Runs the fever frame's colour routine by hand-counted frames and reads the result back as
 * indexes into a short colour list. Starting shows the label and stars and paints them at once,
 * then repaints every 0.2 s; stopping hides them and ends the routines. The tests sample between
 * two steps, since the frame on which a step falls is known.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ingame/fever_edge.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"

namespace {

// A power of two, so summed frame times stay exact. A 0.2 s step is 12.8 frames long and so falls
// on the 13th.
constexpr double FRAME = 1.0 / 64.0;

// Three colours against four stars, so the index has to wrap within a single step. They must
// differ from one another and from white for Colours to tell them apart.
const std::vector<platform::Color> COLORS{
    {1, 0, 0, 1},
    {0, 1, 0, 1},
    {0, 0, 1, 1},
};

class FeverEdgeTest : public ::testing::Test {
protected:
    platform::testing::SceneFixture scene_;

    // Builds two stars a side and switches them and the label off, so that finding them shown
    // later proves that the start did it.
    FeverEdgeTest() {
        auto* object = platform::GameObject::CreateUI("FeverEdge");
        edge = object->AddComponent<FeverEdge>();
        edge->m_Label = Image(object);
        edge->m_Label->SetEnabled(false);
        for (auto* stars : {&edge->m_LeftStars, &edge->m_RightStars}) {
            for (int i = 0; i < 2; ++i) {
                stars->push_back(Image(object));
                stars->back()->SetEnabled(false);
            }
        }
        edge->m_FeverColors = COLORS;
    }

    static platform::Image* Image(platform::GameObject* parent) {
        return platform::GameObject::CreateUI("Star", parent)->AddComponent<platform::Image>();
    }

    // The colour index of each star, left stars first; -1 for a colour not in the list.
    std::vector<int> Colours() const {
        std::vector<int> out;
        for (const auto* stars : {&edge->m_LeftStars, &edge->m_RightStars}) {
            for (platform::Image* star : *stars) {
                int index = -1;
                for (size_t i = 0; i < COLORS.size(); ++i) {
                    // The comparison is exact, so a blended or untouched colour reads as -1.
                    if (star->color() == COLORS[i])
                        index = static_cast<int>(i);
                }
                out.push_back(index);
            }
        }
        return out;
    }

    // White is not in the list, so a star reads -1 from here until some routine paints it again.
    void Whiten() {
        for (auto* stars : {&edge->m_LeftStars, &edge->m_RightStars}) {
            for (platform::Image* star : *stars)
                star->SetColor(platform::Color::White());
        }
    }

    // True only if the label and the stars are all in the given state, so AllShown(false) means
    // that everything is hidden, not just that something is.
    bool AllShown(bool shown) const {
        bool all = edge->m_Label->enabled() == shown;
        for (const auto* stars : {&edge->m_LeftStars, &edge->m_RightStars}) {
            for (platform::Image* star : *stars)
                all = all && star->enabled() == shown;
        }
        return all;
    }

    FeverEdge* edge = nullptr;
};

// Each step walks on by one colour per star plus one, so a step starts five colours later.
TEST_F(FeverEdgeTest, EachStepColoursLeftThenRightStarsFromTheRunningCounter) {
    edge->StartFeverFx();
    EXPECT_TRUE(AllShown(true));
    // Star i at step s has the index (5 * s + i) % 3. Step 1 starts at 5 % 3 = 2 and gives 2, 0,
    // 1, 2; step 3 starts at 15 % 3 = 0 and looks like step 0.
    const std::vector<std::vector<int>> steps{
        {0, 1, 2, 0},
        {2, 0, 1, 2},
        {1, 2, 0, 1},
        {0, 1, 2, 0},
    };
    int frame = 0;
    for (size_t s = 0; s < steps.size(); ++s) {
        SCOPED_TRACE(testing::Message() << "step " << s);
        // Halfway through each 0.2 s step.
        const int target = static_cast<int>(s) * 13 + 6;
        platform::testing::StepFrames(target - frame, FRAME);
        frame = target;
        EXPECT_EQ(Colours(), steps[s]);
    }
}

TEST_F(FeverEdgeTest, ARoutineStartedLaterRunsBesideTheFirstWithItsOwnCounter) {
    edge->StartFeverFx();
    platform::testing::StepFrames(16, FRAME);
    ASSERT_EQ(Colours(), (std::vector<int>{2, 0, 1, 2}));
    edge->StartFeverFx();
    // The first routine steps at frames 13, 26, 39, the second at 16, 29: whitening the stars
    // between two steps shows who wrote the next one.
    struct Sample {
        int frame;
        std::vector<int> colours;
        const char* who;
    };
    // At frame 27 only the first routine has stepped since the last look, at 26; by 30 the second
    // has stepped at 29, and by 40 the first again at 39.
    const Sample samples[] = {
        {16, {0, 1, 2, 0}, "second, step 0"},
        {27, {1, 2, 0, 1}, "first, step 2"},
        {30, {2, 0, 1, 2}, "second, step 1"},
        {40, {0, 1, 2, 0}, "first, step 3"},
    };
    int frame = 16;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.who);
        // The first sample is due on the current frame, so it skips the whitening and checks the
        // paint applied by the start call itself.
        if (s.frame > frame) {
            Whiten();
            platform::testing::StepFrames(s.frame - frame, FRAME);
            frame = s.frame;
        }
        EXPECT_EQ(Colours(), s.colours);
    }
}

TEST_F(FeverEdgeTest, StopHidesTheFrameAndEndsEveryRoutine) {
    edge->StartFeverFx();
    platform::testing::StepFrames(6, FRAME);
    edge->StartFeverFx();
    platform::testing::StepFrames(10, FRAME);
    edge->StopFeverFx();
    EXPECT_TRUE(AllShown(false));
    Whiten();
    // 40 frames span three steps, so either of the two routines would have painted over the white
    // if it were still running.
    platform::testing::StepFrames(40, FRAME);
    EXPECT_EQ(Colours(), (std::vector<int>{-1, -1, -1, -1}));

    // A restart counts from zero again instead of going on where the stopped routines were.
    edge->StartFeverFx();
    EXPECT_TRUE(AllShown(true));
    EXPECT_EQ(Colours(), (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(FeverEdgeTest, WithoutColoursTheStarsKeepTheirs) {
    // With an empty list there is no colour to pick, yet the frame must still appear. The stars
    // are painted from the test's own list, so Colours can still name them.
    edge->m_FeverColors.clear();
    for (auto* stars : {&edge->m_LeftStars, &edge->m_RightStars}) {
        for (platform::Image* star : *stars)
            star->SetColor(COLORS[1]);
    }
    edge->StartFeverFx();
    // Long enough for the steps at frames 13 and 26 to pass.
    platform::testing::StepFrames(30, FRAME);
    EXPECT_TRUE(AllShown(true));
    EXPECT_EQ(Colours(), (std::vector<int>{1, 1, 1, 1}));
}

}  // namespace
