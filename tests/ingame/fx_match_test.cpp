/*
 * Checks the effects a tap sets off: the bread copy that flies to a side panel, the side image's
 * pop, the highlight with its particle burst, and the fail animation. A correct tap takes a copy
 * from a pool, switches it on and sends it to its side; on landing it is switched off and goes
 * back, so the active flag tells flying copies from resting ones. Most checks therefore look right
 * after a tap, then step until the flight or the slide is over. The side is read before the tap,
 * because the tap moves the front bread on.
 */
#include <vector>

#include "ingame/fast_button.h"
#include "ingame/layout/round_fx_layout.h"
#include "ingame/sprite_animator.h"
#include "ingame/ui_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_system.h"
#include "platform/ui/sprite_renderer.h"
#include "round_fixture.h"

namespace round_test {
namespace {

using InGame::Engine;
using InGame::PlayData;
using InGame::UIController;

class MatchFxTest : public RoundTest {
protected:
    MatchFxTest() {
        // Until the round layout builds the effects itself.
        if (engine->m_Ps == nullptr)
            InGame::RoundFxLayout::Build(engine, nullptr);
    }

    // Every flying copy ever made, in the pool or in flight.
    std::vector<platform::Image*> Copies() const {
        std::vector<platform::Image*> copies;
        platform::GameObject* sides = engine->m_LeftBg->gameObject().parent();
        for (platform::GameObject* child : sides->children()) {
            // The copies share their parent with the side panels and are told apart by this name
            // alone.
            if (child->name() == "BreadFx")
                copies.push_back(child->GetComponent<platform::Image>());
        }
        return copies;
    }
    int InFlight() const {
        int n = 0;
        for (platform::Image* copy : Copies())
            n += copy->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
    // Matches within one frame: the slide of the previous one is cut short, as a bomb does.
    void MatchAtOnce(int count) {
        for (int i = 0; i < count; ++i) {
            // Clears the pause left by the previous match so that the next tap counts in the same
            // frame.
            PlayData::IsPause = false;
            TapCorrect();
        }
    }
    bool FlightsOver() const { return InFlight() == 0; }
};

TEST_F(MatchFxTest, FlyingCopiesComeFromThePoolAndGoBack) {
    StartRound();
    ASSERT_EQ(engine->fxPoolCount(), 5u);
    ASSERT_EQ(Copies().size(), 5u);

    struct Case {
        int atOnce;
        size_t made;
        const char* why;
    };
    // The rows share one round and build on each other. The pool starts with 5, so seven at once
    // use those and make 7 - 5 = 2 more; both extras go back, and the later rows find 7 to draw
    // on.
    const Case cases[] = {
        {1, 5, "one match takes one copy"},
        {2, 5, "two matches within a flight take two"},
        {5, 5, "five at once empty the pool"},
        {7, 7, "two more than the pool makes two new copies"},
        {7, 7, "the grown pool serves seven again"},
        {3, 7, "the pool never shrinks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MatchAtOnce(c.atOnce);
        EXPECT_EQ(InFlight(), c.atOnce);
        EXPECT_EQ(Copies().size(), c.made);
        // Copies return to the pool only on landing, so the pool count below is meaningful only
        // once nothing is in flight.
        ASSERT_TRUE(StepUntil([this] { return FlightsOver(); }, 30));
        EXPECT_EQ(engine->fxPoolCount(), c.made);
        ASSERT_TRUE(StepUntil([] { return !PlayData::IsPause; }, 200));
    }
}

TEST_F(MatchFxTest, ACopyFliesToTheSideImageItShows) {
    StartRound();
    const bool right = FrontIsRight();
    // At level 1 a side takes a single type, so the image aimed at is the first one.
    const size_t idx = 0;
    platform::Image* target = (right ? engine->m_RightBread : engine->m_LeftBread)[idx];
    ASSERT_EQ(engine->left().size(), 1u);
    TapCorrect();
    platform::Image* flying = nullptr;
    for (platform::Image* copy : Copies()) {
        if (copy->gameObject().activeSelf())
            flying = copy;
    }
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->sprite(), target->sprite());
    const platform::Vector3 start = flying->transform().position();
    ASSERT_TRUE(StepUntil([this] { return FlightsOver(); }, 30));
    // The copy is switched off by now but not destroyed, and its transform still holds the place
    // where it landed.
    const platform::Vector3 end = flying->transform().position();
    const platform::Vector3 goal = target->transform().position();
    EXPECT_NEAR(end.x, goal.x, 0.01f);
    EXPECT_NEAR(end.y, goal.y, 0.01f);
    EXPECT_GT(start.y, end.y) << "starts above the panels' tops";
    EXPECT_FLOAT_EQ(flying->transform().localScale().x, 0.7f);
    // The pop starts as the copy lands, so at this moment the image is at full size; it shrinks to
    // 0.7 from here.
    EXPECT_FLOAT_EQ(target->transform().localScale().x, 1.0f) << "the side image popped";
}

// A type that joins shows at the scale a match pop ends at, at the round's start and when a
// level brings it.
TEST_F(MatchFxTest, SideImagesRestAtThePopsEndScaleFromTheirJoining) {
    auto expectResting = [this] {
        for (bool right : {false, true}) {
            const auto& images = right ? engine->m_RightBread : engine->m_LeftBread;
            // Only as many images as the side has types are checked; the images after those belong
            // to types that have not joined.
            const size_t used = (right ? engine->right() : engine->left()).size();
            for (size_t i = 0; i < used; ++i) {
                SCOPED_TRACE(testing::Message() << (right ? "right " : "left ") << i);
                // Inside a lambda a failed ASSERT leaves only the lambda, so the test itself goes
                // on.
                ASSERT_TRUE(images[i]->enabled());
                EXPECT_FLOAT_EQ(images[i]->transform().localScale().x, 0.7f);
                EXPECT_FLOAT_EQ(images[i]->transform().localScale().y, 0.7f);
            }
        }
    };
    StartRound();
    expectResting();
    // Stops one match short of the fiftieth, which brings level 2, and then gives earlier pops
    // time to finish. The left side goes from one type to two, so the newcomer is at index 1.
    MatchTimes(49);
    StepSeconds(0.7);
    Match();
    ASSERT_EQ(PlayData::currentLevel, 2);
    ASSERT_EQ(engine->left().size(), 2u);
    // The joined type rests; the last match's side image may still be popping.
    EXPECT_FLOAT_EQ(engine->m_LeftBread[1]->transform().localScale().x, 0.7f);
    EXPECT_FLOAT_EQ(engine->m_LeftBread[1]->transform().localScale().y, 0.7f);
}

// The copy sets off between the side panels, above their middles and clear of the sorting
// buttons: at level 1 the panels are short, at level 4 the left one holds three types.
TEST_F(MatchFxTest, TheFlightStartsBetweenThePanelsAboveTheButtons) {
    StartRound();
    // Corners 0 and 2 lie diagonally opposite, so their mean is the middle. Corner 1 is above
    // corner 0, which is why it serves as the top edge and for the height further down.
    auto centre = [](const platform::Image* image) {
        const auto corners = image->rectTransform()->WorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    };
    const auto buttonTop = UIController::singleton->m_LeftBtn->rectTransform()->WorldCorners()[1].y;
    for (int level : {1, 4}) {
        SCOPED_TRACE("level " + std::to_string(level));
        while (PlayData::currentLevel < level)
            Match();
        // A flight lasts a tenth of a second, so this wait leaves the next tap's copy as the only
        // active one.
        StepSeconds(0.2);
        ASSERT_TRUE(FlightsOver());
        const bool right = FrontIsRight();
        TapCorrect();
        platform::Image* flying = nullptr;
        for (platform::Image* copy : Copies()) {
            if (copy->gameObject().activeSelf())
                flying = copy;
        }
        ASSERT_NE(flying, nullptr);
        // The first step of the flight has already been taken: undo it.
        const float k = 10.0f * static_cast<float>(FRAME);
        const platform::Vector2 end =
            centre((right ? engine->m_RightBread : engine->m_LeftBread)[0]);
        const platform::Vector2 at = flying->transform().position().XY();
        const platform::Vector2 start = (at - end * k) * (1.0f / (1.0f - k));
        const platform::Vector2 left = centre(engine->m_LeftBg);
        const platform::Vector2 rightPanel = centre(engine->m_RightBg);
        const auto corners = flying->rectTransform()->WorldCorners();
        const float halfHeight = (corners[1].y - corners[0].y) * 0.5f;
        EXPECT_NEAR(start.x, (left.x + rightPanel.x) * 0.5f, 0.01f);
        EXPECT_GE(start.y, left.y + 100.0f - 0.01f) << "above the left panel's middle";
        EXPECT_GE(start.y - halfHeight, buttonTop - 0.01f) << "clear of the buttons";
        // Two rules set the height: 100 above the left panel's middle, or higher if the copy would
        // otherwise overlap the buttons. Where the first already clears them, the start must match
        // it exactly.
        if (left.y + 100.0f - halfHeight > buttonTop) {
            EXPECT_NEAR(start.y, left.y + 100.0f, 0.01f);
        }
        ASSERT_TRUE(StepUntil([] { return !PlayData::IsPause; }, 200));
    }
}

TEST_F(MatchFxTest, AnotherMatchRestartsTheHighlight) {
    StartRound();
    auto lightOf = [this](bool right) {
        return right ? engine->m_RightLight : engine->m_LeftLight;
    };
    const bool firstSide = FrontIsRight();
    TapCorrect();
    EXPECT_TRUE(lightOf(firstSide)->enabled());
    EXPECT_FALSE(lightOf(!firstSide)->enabled());
    // This light gives way while a side is lit and comes back when the highlight ends.
    EXPECT_FALSE(engine->m_Light->activeSelf());
    auto* burst = engine->m_Ps->GetComponent<platform::ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->aliveCount(), 15u);

    Step(10);
    const float fading = lightOf(firstSide)->color().a;
    // After ten frames the fade has visibly begun but is not far along; the value is kept to
    // compare with the second highlight.
    EXPECT_LT(fading, 0.8f);
    EXPECT_GE(fading, 0.5f);
    ASSERT_TRUE(StepUntil([] { return !PlayData::IsPause; }, 200));

    const bool secondSide = FrontIsRight();
    TapCorrect();
    EXPECT_TRUE(lightOf(secondSide)->enabled());
    EXPECT_EQ(lightOf(!secondSide)->enabled(), false);
    // The second match may be on the same side as the first, where a fade that simply went on
    // would be no brighter than before.
    EXPECT_GT(lightOf(secondSide)->color().a, fading) << "the fade starts over";
    // Past the end of the first highlight, which would have turned the lights off.
    Step(10);
    EXPECT_TRUE(lightOf(secondSide)->enabled());
    EXPECT_FALSE(engine->m_Light->activeSelf());
    // About twenty frames after the second tap its own highlight has run out too, so the side
    // lights go off.
    Step(10);
    EXPECT_FALSE(engine->m_LeftLight->enabled());
    EXPECT_FALSE(engine->m_RightLight->enabled());
    EXPECT_TRUE(engine->m_Light->activeSelf());
}

TEST_F(MatchFxTest, TheFailAnimationRunsItsFramesOnceAndHides) {
    StartRound();
    // Without a renderer the library has no pictures; named stand-ins show the order.
    SpriteAnimator* fail = engine->m_Fx_Fail;
    // Pictures and names are replaced together so that the two lists keep matching entries.
    fail->m_Sprites.clear();
    fail->m_Names.clear();
    for (int k = 1; k <= 4; ++k) {
        auto frame = std::make_shared<platform::Sprite>();
        frame->name = "fx_fail_" + std::to_string(k);
        fail->m_Sprites.push_back(frame);
        fail->m_Names.push_back(frame->name);
    }
    platform::SpriteRenderer* renderer = fail->m_Renderer;
    ASSERT_FALSE(renderer->enabled());
    TapWrong();
    std::vector<std::string> shown;
    // The renderer starts out hidden, so being hidden counts as the end only after it has been
    // seen shown.
    bool wasShown = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (renderer->enabled()) {
                wasShown = true;
                const std::string name = renderer->sprite() ? renderer->sprite()->name : "";
                // A picture stays up for several frames and is noted only when it changes. A
                // second pass before hiding would add fx_fail_1 again and lengthen the list.
                if (shown.empty() || shown.back() != name)
                    shown.push_back(name);
            }
            return wasShown && !renderer->enabled();
        },
        400));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"fx_fail_1", "fx_fail_2", "fx_fail_3", "fx_fail_4"}));
}

}  // namespace
}  // namespace round_test
