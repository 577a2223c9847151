/*
 * Drives the round's HUD through real frames and checks what it shows against the state of the
 * engine and PlayData. The early tests follow the start of a round, from the ready count through
 * the slide of the buttons to the running clock; later ones cover the gauge, warning, freeze bar,
 * keys, score, banners and pause. Most reach the HUD through the UIController singleton that the
 * round fixture sets up. Tests that need a popup build the popup layer first.
 */
#include <gtest/gtest.h>

#include <string>

#include "ingame/fast_button.h"
#include "ingame/round_fixture.h"
#include "ingame/ui_controller.h"
#include "metagame/layout/popup_layer_layout.h"
#include "metagame/popup_alert.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_pause.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

using InGame::PlayData;
using InGame::UIController;
using round_test::FRAME;
using round_test::RoundTest;

UIController& Hud() {
    return *UIController::singleton;
}

// Position relative to the anchor, so the expected numbers do not depend on the window's size.
platform::Vector2 At(InGame::FastButton* button) {
    return button->rectTransform()->anchoredPosition();
}

class HudRoundTest : public RoundTest {
protected:
    // Input is static, so a key held by one test would carry over into the next unless it is
    // cleared on both sides.
    HudRoundTest() { platform::Input::Reset(); }
    ~HudRoundTest() override { platform::Input::Reset(); }

    // The count image shown now, or -1.
    static int ShownCounter() {
        int shown = -1;
        for (int i = 0; i < UIController::COUNTER_IMAGES; ++i) {
            // Looks at the whole parent chain, so an image left active under a hidden parent does
            // not count as shown. The loop goes on after a hit to catch two images at once.
            if (Hud().m_Counter[static_cast<size_t>(i)]->gameObject().activeInHierarchy()) {
                EXPECT_EQ(shown, -1) << "two count images at once";
                shown = i;
            }
        }
        return shown;
    }
};

TEST_F(HudRoundTest, ReadyCountShowsThreeImagesInTurnThenTheHud) {
    InGame::Engine::PlayGame([this] { ++roundEnds; });
    // The times lie on both sides of each change: image 0 is still up at 0.74 s and image 1 at 0.9
    // s, image 1 at 1.4 s and image 2 at 1.55 s. At 2.1 s the count is over, and the top bar and
    // time display have taken its place.
    const struct {
        double at;  // seconds since PlayGame
        int counter;
        bool counting;
    } steps[] = {
        {0.02, -1, true}, {0.4, 0, true},  {0.74, 0, true}, {0.9, 1, true},
        {1.4, 1, true},   {1.55, 2, true}, {1.9, 2, true},  {2.1, -1, false},
    };
    // Each wait ends on a frame, so the count may run a few frames past its 1.95 s.
    double now = 0.0;
    EXPECT_TRUE(UIController::IsCounting());
    EXPECT_FALSE(Hud().m_Top->activeSelf());
    EXPECT_FALSE(Hud().m_TimeBg->activeSelf());
    for (const auto& s : steps) {
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        // The table holds times since the start, so only the difference is stepped: from 0.02 to
        // 0.4 that is 0.38 s.
        StepSeconds(s.at - now);
        now = s.at;
        EXPECT_EQ(ShownCounter(), s.counter);
        EXPECT_EQ(UIController::IsCounting(), s.counting);
        EXPECT_EQ(Hud().m_Ready->activeSelf(), s.counting);
        EXPECT_EQ(Hud().m_Top->activeSelf(), !s.counting);
        EXPECT_EQ(Hud().m_TimeBg->activeSelf(), !s.counting);
    }
}

// A retry from the pause during the count starts the count afresh; the first one must not
// finish underneath and start the clock early.
TEST_F(HudRoundTest, ARoundRestartedDuringTheCountCountsOnceFromTheRestart) {
    InGame::Engine::PlayGame([this] { ++roundEnds; });
    StepSeconds(1.0);
    InGame::Engine::PlayGame([this] { ++roundEnds; });
    // A count takes about 1.95 s. Had the first one gone on, it would have ended some 0.95 s after
    // the restart, well before this check.
    StepSeconds(1.5);
    EXPECT_TRUE(UIController::IsCounting())
        << "2.5 s after the first start, 1.5 s after the second";
    // Image 2 is the one due 1.5 s into a single count, so the images follow the second start as
    // well.
    EXPECT_EQ(ShownCounter(), 2);
    EXPECT_FALSE(Hud().m_Top->activeSelf());
    ASSERT_TRUE(StepUntil([] { return !UIController::IsCounting(); }));
}

TEST_F(HudRoundTest, ButtonsSlideInWithAFullGaugeBeforeTheClockStarts) {
    InGame::Engine::PlayGame([this] { ++roundEnds; });
    // Both buttons wait 300 units out from the moment the round is started, not just from the end
    // of the count.
    EXPECT_FLOAT_EQ(At(Hud().m_LeftBtn).x, -300.0f);
    EXPECT_FLOAT_EQ(At(Hud().m_RightBtn).x, 300.0f);
    ASSERT_TRUE(StepUntil([] { return !UIController::IsCounting(); }));
    platform::Vector2 prevLeft = At(Hud().m_LeftBtn);
    int frames = 0;
    // The slide lasts until the clock starts; the cap of 100 frames keeps the test from hanging if
    // it never does.
    while (!PlayData::IsPlaying && frames < 100) {
        Step();
        ++frames;
        const platform::Vector2 left = At(Hud().m_LeftBtn);
        const platform::Vector2 right = At(Hud().m_RightBtn);
        // The two slide as mirror images, and only toward the play place.
        EXPECT_FLOAT_EQ(right.x, -left.x);
        EXPECT_FLOAT_EQ(right.y, left.y);
        EXPECT_GE(left.x, prevLeft.x);
        EXPECT_GE(left.y, prevLeft.y);
        // The gauge's fill runs 0 → 1 with the slide, with no 10 % margin.
        EXPECT_NEAR(Hud().m_TimeGauge->fillAmount(), (left.x + 300.0f) / 245.0f, 1e-4);
        prevLeft = left;
    }
    // 0.2 s of slide at 64 frames a second.
    EXPECT_EQ(frames, 13);
    EXPECT_FLOAT_EQ(At(Hud().m_LeftBtn).x, -55.0f);
    EXPECT_FLOAT_EQ(At(Hud().m_LeftBtn).y, 170.0f);
    EXPECT_FLOAT_EQ(At(Hud().m_RightBtn).x, 55.0f);
    EXPECT_FLOAT_EQ(At(Hud().m_RightBtn).y, 170.0f);
    EXPECT_FLOAT_EQ(Hud().m_TimeGauge->fillAmount(), 1.0f);
    EXPECT_FALSE(Hud().m_TimeGaugeRed->enabled());
}

TEST_F(HudRoundTest, GaugeReadsFromNinetyToTenPercentOfItsImage) {
    StartRound();
    Step();
    // In play the fill is 0.1 + 0.8 * progress, so a full clock reads 0.9. The frame already
    // played takes off only about 0.0002, well within the tolerance.
    EXPECT_NEAR(Hud().m_TimeGauge->fillAmount(), 0.9f, 0.001f);
    UIController::SetTimeProgress(0.0f);
    EXPECT_FLOAT_EQ(Hud().m_TimeGauge->fillAmount(), 0.1f);
    EXPECT_FLOAT_EQ(Hud().m_TimeGaugeRed->fillAmount(), 0.1f);
    UIController::SetTimeProgress(0.5f);
    // 0.1 + 0.8 * 0.5 gives 0.5, the one point where the margins at both ends cancel out.
    EXPECT_FLOAT_EQ(Hud().m_TimeGaugeRed->fillAmount(), 0.5f);
}

// The warning takes the last 30 % of the clock, of the first 60 s and of a 15 s continuation.
TEST_F(HudRoundTest, WarningShowsBelowThirtyPercentOfTheClock) {
    StartRound();
    const struct {
        float limit;
        float warnBelow;
    } clocks[] = {{60.0f, 18.0f}, {15.0f, 4.5f}};
    // The clocks have to come in this order: the 15 s one exists only because the first pass lets
    // the 60 s one run out and accepts the offer.
    for (const auto& c : clocks) {
        SCOPED_TRACE("clock of " + std::to_string(c.limit) + " s");
        ASSERT_FLOAT_EQ(engine->limitTime(), c.limit);
        // Stops up to two frames above the limit, so the warning is checked just before it is due
        // and again on the first frame below.
        ASSERT_TRUE(StepUntil([&] { return engine->timeCounter() < c.warnBelow + 2 * FRAME; }));
        EXPECT_FALSE(Hud().m_TimeWarn->enabled());
        EXPECT_FALSE(Hud().m_TimeGaugeRed->enabled());
        ASSERT_TRUE(StepUntil([&] { return engine->timeCounter() < c.warnBelow; }));
        EXPECT_TRUE(Hud().m_TimeWarn->enabled());
        EXPECT_TRUE(Hud().m_TimeGaugeRed->enabled());
        // The overlay pulses: its alpha changes from frame to frame.
        const float alpha = Hud().m_TimeWarn->color().a;
        Step(8);
        EXPECT_NE(Hud().m_TimeWarn->color().a, alpha);
        if (c.limit == 60.0f) {
            // Let the first clock run down to zero, which fails the round and brings the offer
            // that the next pass needs.
            ASSERT_TRUE(StepUntil([] { return !PlayData::IsPlaying; }));
            RunFail();
            ASSERT_TRUE(UIController::IsOfferOpen());
            EXPECT_FALSE(Hud().m_TimeWarn->enabled()) << "cleaned with the fail sequence";
            UIController::OnFailCallback(true);
            Step();
        }
    }
}

TEST_F(HudRoundTest, FreezeBarDrainsOnFrameTimeEvenWhilePaused) {
    StartRound();
    UIController::ShowTimeBindFX(2.0f);
    EXPECT_TRUE(Hud().m_TimeBind->enabled());
    EXPECT_TRUE(Hud().m_TimeBind_BG->enabled());
    EXPECT_FLOAT_EQ(Hud().m_TimeBind->fillAmount(), 1.0f);
    // Set directly, without a popup, to show that the bar does not look at the pause flag: after 1
    // s of its 2 s it is half empty all the same.
    PlayData::IsPause = true;
    StepSeconds(1.0);
    EXPECT_NEAR(Hud().m_TimeBind->fillAmount(), 0.5f, 0.02f);
    // 1.9 s in all, just short of the end; the next step takes it to 2.1 s, past it.
    StepSeconds(0.9);
    EXPECT_TRUE(Hud().m_TimeBind->enabled());
    StepSeconds(0.2);
    EXPECT_FALSE(Hud().m_TimeBind->enabled());
    EXPECT_FALSE(Hud().m_TimeBind_BG->enabled());
}

TEST_F(HudRoundTest, ArrowKeysPressTheSortingButtonsOnce) {
    StartRound();
    int left = 0;
    int right = 0;
    int presses = 0;
    Hud().m_LeftBtn->onClick.AddListener([&] { ++left; });
    Hud().m_RightBtn->onClick.AddListener([&] { ++right; });
    Hud().m_LeftBtn->buttonFx = [&] { ++presses; };
    Hud().m_RightBtn->buttonFx = [&] { ++presses; };
    // The left and right counts are running totals over all rows, so the third row expects 2 and 1
    // after one more left press.
    const struct {
        platform::Key key;
        int heldFrames;
        int left, right;
    } cases[] = {
        {platform::Key::Left, 1, 1, 0},
        {platform::Key::Right, 1, 1, 1},
        {platform::Key::Left, 20, 2, 1},  // held down: still one press
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key held " + std::to_string(c.heldFrames) + " frames");
        platform::Input::PressKey(c.key);
        // BeginFrame after each step makes the key count as held in the frames that follow, so 20
        // frames still add up to one press.
        for (int i = 0; i < c.heldFrames; ++i) {
            Step();
            platform::Input::BeginFrame();
        }
        platform::Input::ReleaseKey(c.key);
        Step(3);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(presses, c.left + c.right) << "the press hook of a touch runs too";
        // Each sort pauses play briefly, and the next row's key has to meet buttons that are ready
        // again.
        ASSERT_TRUE(StepUntil([] { return !PlayData::IsPause; }, 200));
    }
    auto tapLeftKey = [] {
        platform::Input::PressKey(platform::Key::Left);
        Step();
        platform::Input::BeginFrame();
        platform::Input::ReleaseKey(platform::Key::Left);
        Step(3);
    };
    // A popup in front takes the keys as it takes the pointer.
    MetaGame::PopupLayerLayout::Build(nullptr);
    MetaGame::PopupManager::ShowPopup<MetaGame::PopupAlert>();
    tapLeftKey();
    EXPECT_EQ(left, 2);
    // The press hook stays silent as well, so the key is stopped before it reaches the button and
    // not merely ignored by the click.
    EXPECT_EQ(presses, 3);
    // The popup is closed first; left open, it would block the key by itself and the check of the
    // switched-off buttons would prove nothing.
    MetaGame::PopupManager::HidePopup();
    // Switched-off buttons take no key either.
    UIController::TouchBtn(false);
    tapLeftKey();
    EXPECT_EQ(left, 2);
}

TEST_F(HudRoundTest, ScoreTextIsGroupedAndCleanedAtTheRoundStart) {
    // Seven digits need two separators, while 999 below is the largest score without one.
    PlayData::score = 1234567;
    UIController::RefreshScore();
    EXPECT_EQ(Hud().m_Score->text(), "1,234,567");
    PlayData::score = 999;
    UIController::RefreshText();
    EXPECT_EQ(Hud().m_Score->text(), "999");
    StartRound();
    // The 999 from before must be gone from the text as soon as the round starts.
    EXPECT_EQ(Hud().m_Score->text(), "0");
    MatchTimes(2);
    // Plain digits match the grouped text only below 1,000, which two matches do not exceed.
    EXPECT_EQ(Hud().m_Score->text(), std::to_string(PlayData::score));
    EXPECT_GT(PlayData::score, 0);
}

TEST_F(HudRoundTest, ShieldShowsForHalfASecond) {
    StartRound();
    bool done = false;
    // The callback belongs to the end of the effect: the shield is still up at 0.4 s, and by 0.6 s
    // it is hidden and the callback has run.
    UIController::ShowShieldFx([&] { done = true; });
    EXPECT_TRUE(Hud().m_Shield->activeSelf());
    StepSeconds(0.4);
    EXPECT_TRUE(Hud().m_Shield->activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(Hud().m_Shield->activeSelf());
    EXPECT_TRUE(done);
}

TEST_F(HudRoundTest, TimeUpBannerShowsForASecondAndTheOfferIsAnsweredOnce) {
    int answers = 0;
    UIController::ShowTimeUp([&](bool) { ++answers; });
    EXPECT_TRUE(Hud().m_TimeUp->activeSelf());
    StepSeconds(0.9);
    EXPECT_TRUE(Hud().m_TimeUp->activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(Hud().m_TimeUp->activeSelf());
    // The first answer uses the callback up, so the second call, though it says the opposite, must
    // not reach it.
    UIController::OnFailCallback(false);
    UIController::OnFailCallback(true);
    EXPECT_EQ(answers, 1);
}

TEST_F(HudRoundTest, ComingBackAfterMoreThanTenSecondsPauses) {
    // The pause needs a popup that can end it, so the layer has to exist before focus comes back.
    MetaGame::PopupLayerLayout::Build(nullptr);
    const struct {
        double away;
        bool pauses;
    } cases[] = {{9.0, false}, {11.0, true}};
    StartRound();
    for (const auto& c : cases) {
        SCOPED_TRACE("away " + std::to_string(c.away) + " s");
        platform::Scene::Current().BroadcastFocus(false);
        StepSeconds(c.away);
        // The two absences add up to 20 s, far less than the 60 s clock, so the round is still on
        // when focus returns.
        ASSERT_TRUE(PlayData::IsPlaying);
        platform::Scene::Current().BroadcastFocus(true);
        EXPECT_EQ(PlayData::IsPause, c.pauses);
        EXPECT_EQ(MetaGame::PopupManager::GetPopupCount(), c.pauses ? 1 : 0);
    }
    // With the pause popup open, a second long absence opens nothing more.
    platform::Scene::Current().BroadcastFocus(false);
    StepSeconds(11.0);
    platform::Scene::Current().BroadcastFocus(true);
    // The popup from the 11 s absence is still the only one.
    EXPECT_EQ(MetaGame::PopupManager::GetPopupCount(), 1);
}

// Paused right after a sort: the slide ends under the popup, and the clock still stands.
TEST_F(HudRoundTest, PauseHoldsTheClockUntilItsPopupCloses) {
    MetaGame::PopupLayerLayout::Build(nullptr);
    StartRound();
    TapCorrect();
    // Makes sure the pause really falls into the slide, the moment at which the slide's own end
    // could lift it.
    ASSERT_TRUE(Sliding());
    Hud().OnMenu();
    auto* popup = dynamic_cast<MetaGame::PopupPause*>(MetaGame::PopupManager::GetCurrentPopup());
    ASSERT_NE(popup, nullptr);
    const float time = engine->timeCounter();
    StepSeconds(2.0);
    // Compared exactly and not within a tolerance, because a standing clock must not lose even a
    // single frame.
    EXPECT_EQ(engine->timeCounter(), time);
    const int score = PlayData::score;
    TapCorrect();
    EXPECT_EQ(PlayData::score, score) << "no sorting under the pause";
    // Closing the popup is what lifts the pause, and only then does the clock go down again.
    popup->OnClose();
    EXPECT_FALSE(PlayData::IsPause);
    StepSeconds(1.0);
    EXPECT_LT(engine->timeCounter(), time);
}

TEST_F(HudRoundTest, WithoutAPopupToEndItThereIsNoPause) {
    StartRound();
    // No popup layer was built in this test, so the menu has nothing to show; a pause set anyway
    // could never be closed by the player.
    Hud().OnMenu();
    EXPECT_FALSE(PlayData::IsPause);
}

TEST_F(HudRoundTest, IngamePlayingFollowsTheRoundScreen) {
    EXPECT_TRUE(UIController::IsIngamePlaying());
    // Switches off the HUD's parent and leaves the HUD's own flag alone, so the answer has to take
    // the parents into account.
    Hud().gameObject().parent()->SetActive(false);
    EXPECT_FALSE(UIController::IsIngamePlaying());
}

}  // namespace
