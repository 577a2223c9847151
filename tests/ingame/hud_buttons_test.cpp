// The sorting buttons as a finger and the arrow keys find them, on the game's canvas, which
// covers the whole screen on every window shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ingame/fast_button.h"
#include "ingame/round_fixture.h"
#include "ingame/ui_controller.h"
#include "platform/core/input.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"

namespace {

using InGame::FastButton;
using InGame::PlayData;
using InGame::UIController;
using round_test::RoundTest;

struct Window {
    int width;
    int height;
};
// Portrait, landscape, very wide and very narrow: a place that lies off screen on one shape can be
// in view on another, so every phase is checked on all four.
constexpr Window WINDOWS[] = {{480, 800}, {1280, 720}, {2560, 720}, {720, 1600}};

UIController& Hud() {
    return *UIController::singleton;
}

class HudButtonsTest : public RoundTest {
protected:
    // Key state is shared by the whole process, so it is cleared before and after each test; a key
    // left down would otherwise press a button in the next one.
    HudButtonsTest() : RoundTest(/*expanded=*/true) { platform::Input::Reset(); }
    ~HudButtonsTest() override {
        platform::Input::Reset();
        // The tests change the current window size, which is static too, so the 480x800 size is
        // put back for whichever test runs next.
        platform::CanvasScaler::SetCurrent(480, 800);
    }

    // The part of the button's rectangle that is on screen; empty when none is.
    static platform::Rect OnScreen(const FastButton& button) {
        // Corner 0 holds the smallest x and y and corner 2 the largest, so the two are enough to
        // intersect the button with the screen. With no overlap the differences turn negative and
        // are cut to 0, which callers read as an empty rectangle.
        const auto corners = button.rectTransform()->WorldCorners();
        const platform::Rect screen = platform::CanvasScaler::Current().VisibleRect();
        const float x0 = std::max(corners[0].x, screen.x);
        const float y0 = std::max(corners[0].y, screen.y);
        const float x1 = std::min(corners[2].x, screen.x + screen.width);
        const float y1 = std::min(corners[2].y, screen.y + screen.height);
        return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    }
    static bool Seen(const FastButton& button) {
        const platform::Rect shown = OnScreen(button);
        // An active button can still be unseen, with its image switched off or its rectangle
        // beyond the screen, so all of these must hold.
        return button.gameObject().activeInHierarchy() && button.m_FxImage->enabled() &&
               shown.width > 0.0f && shown.height > 0.0f;
    }
    // Whether a tap anywhere on the button's visible part would reach it.
    static bool Reached(const FastButton& button) {
        const platform::Rect shown = OnScreen(button);
        if (shown.width <= 0.0f || shown.height <= 0.0f)
            return false;
        // Tries a 10 by 10 grid at 5 %, 15 % … 95 % of the visible part, staying clear of the
        // exact edges. One point that hits the button is enough for true; false means that none of
        // the 100 did.
        for (float fx = 0.05f; fx < 1.0f; fx += 0.1f) {
            for (float fy = 0.05f; fy < 1.0f; fy += 0.1f) {
                const platform::Vector2 at{shown.x + fx * shown.width, shown.y + fy * shown.height};
                if (platform::EventSystem::HandlerObjectAt(at) == &button.gameObject())
                    return true;
            }
        }
        return false;
    }
    // On every window shape, whether the two buttons can be seen and tapped.
    static void ExpectButtons(bool there, const char* phase) {
        for (const Window& w : WINDOWS) {
            SCOPED_TRACE(std::string(phase) + " on " + std::to_string(w.width) + "x" +
                         std::to_string(w.height));
            platform::CanvasScaler::SetCurrent(w.width, w.height);
            // The canvas sits on the HUD's parent and has to be laid out again for the new size
            // before the corners are read, or they would still belong to the previous window.
            Hud().gameObject().parent()->GetComponent<platform::Canvas>()->ApplyLayout(
                platform::CanvasScaler::Current());
            // Being seen and being reached are checked apart, since an invisible button could
            // still take taps and a visible one could be covered.
            for (const FastButton* button : {Hud().m_LeftBtn, Hud().m_RightBtn}) {
                EXPECT_EQ(Seen(*button), there) << button->gameObject().name();
                EXPECT_EQ(Reached(*button), there) << button->gameObject().name();
            }
        }
        platform::CanvasScaler::SetCurrent(480, 800);
    }
    // The press is stepped once before BeginFrame opens the next input frame, and the release
    // comes after it, so press and release never fall into the same frame. Two more steps let the
    // release be handled before the caller looks at the result.
    static void TapKey(platform::Key key) {
        platform::Input::PressKey(key);
        Step();
        platform::Input::BeginFrame();
        platform::Input::ReleaseKey(key);
        Step(2);
    }
};

// Follows one round through each phase in which the buttons come or go: first count, play, offer,
// the continuation's count, play again and the end. The order matters, because each phase is
// reached from the one before.
TEST_F(HudButtonsTest, AwayButtonsAreOutOfSightAndReachOnEveryWindowShape) {
    InGame::Engine::PlayGame([this] { ++roundEnds; });
    ExpectButtons(false, "the ready count begins");
    StepSeconds(1.0);
    ExpectButtons(false, "the ready count runs");
    // The clock flag alone is not enough here; the intro must be over as well before the buttons
    // are expected in their places.
    ASSERT_TRUE(StepUntil([this] { return PlayData::IsPlaying && !engine->introRunning(); }));
    ExpectButtons(true, "in play");

    TapWrong();
    RunFail();
    ASSERT_TRUE(UIController::IsOfferOpen());
    ExpectButtons(false, "the offer");
    // Answering true accepts the offer, which leads to the continuation instead of ending the
    // round.
    UIController::OnFailCallback(true);
    Step();
    ASSERT_TRUE(PlayData::IsPlaying) << "the continuation's clock runs during its count";
    ExpectButtons(false, "the continuation's count");
    ASSERT_TRUE(StepUntil([] { return !UIController::IsCounting(); }));
    // The buttons are still sliding in when the count ends, so the check waits 0.3 s for them to
    // arrive.
    StepSeconds(0.3);
    ExpectButtons(true, "in the continuation");

    TapWrong();
    RunFail();
    // The second failure ends the round without another offer, so the end callback has run exactly
    // once.
    ASSERT_EQ(roundEnds, 1);
    ExpectButtons(false, "after the round");
}

// On a landscape window the buttons come in from beyond the screen's edges.
TEST_F(HudButtonsTest, ButtonsSlideInFromBeyondTheScreensEdge) {
    platform::CanvasScaler::SetCurrent(1280, 720);
    InGame::Engine::PlayGame([this] { ++roundEnds; });
    // Stops on the frame the count ends, when the slide has only begun.
    ASSERT_TRUE(StepUntil([] { return !UIController::IsCounting(); }));
    const platform::Rect screen = platform::CanvasScaler::Current().VisibleRect();
    const auto left = Hud().m_LeftBtn->rectTransform()->WorldCorners();
    const auto right = Hud().m_RightBtn->rectTransform()->WorldCorners();
    // The first frame of the slide has already moved them a little inward.
    EXPECT_LT(left[2].x, screen.x + 0.2f * screen.width);
    // The edges compared are the inner ones: the left button's right edge lies within the first
    // fifth of the screen and the right button's left edge within the last fifth.
    EXPECT_GT(right[0].x, screen.x + 0.8f * screen.width);
    ASSERT_TRUE(StepUntil([] { return PlayData::IsPlaying; }));
    // The resting places mirror each other, 55 units to either side of their anchors.
    EXPECT_FLOAT_EQ(Hud().m_LeftBtn->rectTransform()->anchoredPosition().x, -55.0f);
    EXPECT_FLOAT_EQ(Hud().m_RightBtn->rectTransform()->anchoredPosition().x, 55.0f);
}

// The keys press only what a finger could press: nothing while the buttons are away (the
// continuation's clock already runs there) or switched off, the buttons once they are in.
TEST_F(HudButtonsTest, ArrowKeysFollowTheButtons) {
    int presses = 0;
    // The hook counts presses whether or not they sort anything, so a key that gets through is
    // noticed even when the score stays the same.
    Hud().m_LeftBtn->buttonFx = [&] { ++presses; };
    Hud().m_RightBtn->buttonFx = [&] { ++presses; };
    InGame::Engine::PlayGame([this] { ++roundEnds; });
    TapKey(platform::Key::Left);
    EXPECT_EQ(presses, 0) << "the first ready count";
    ASSERT_TRUE(StepUntil([this] { return PlayData::IsPlaying && !engine->introRunning(); }));
    // Takes the key for the side the front piece belongs to, so the press scores and does not fail
    // the round.
    TapKey(FrontIsRight() ? platform::Key::Right : platform::Key::Left);
    EXPECT_EQ(presses, 1);
    EXPECT_GT(PlayData::score, 0);
    // A sort pauses play for a moment; waiting it out keeps the next check about the switched-off
    // buttons and not about that pause.
    ASSERT_TRUE(StepUntil([] { return !PlayData::IsPause; }, 200));

    UIController::TouchBtn(false);
    TapKey(platform::Key::Right);
    EXPECT_EQ(presses, 1) << "switched off";
    UIController::TouchBtn(true);

    TapWrong();
    RunFail();
    UIController::OnFailCallback(true);
    Step();
    ASSERT_TRUE(PlayData::IsPlaying);
    // Taken after the continuation began, so a change during the three taps below can only come
    // from a key that sorted.
    const int score = PlayData::score;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("key " + std::to_string(i) + " in the continuation's count");
        TapKey(FrontIsRight() ? platform::Key::Right : platform::Key::Left);
        // Makes sure the count is still running after each tap; otherwise the unchanged press
        // count would prove nothing.
        ASSERT_TRUE(UIController::IsCounting());
        EXPECT_EQ(presses, 1);
        EXPECT_EQ(PlayData::score, score);
    }
    ASSERT_TRUE(StepUntil([] { return !UIController::IsCounting(); }));
    StepSeconds(0.3);
    TapKey(FrontIsRight() ? platform::Key::Right : platform::Key::Left);
    EXPECT_EQ(presses, 2);
    EXPECT_GT(PlayData::score, score);
}

}  // namespace
