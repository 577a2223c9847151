/*
 * Exercises the coin counter at the top of the screen: the amount it writes, the floating mark for
 * a change, showing and hiding, and the flying coins. In the lobby it follows the player's record,
 * whose setter refreshes it; in a round it follows PlayData::getCash, which the tests change and
 * then refresh by hand. The static TopHud calls act on the counter that the fixture builds, and
 * the tests read the result from its members. Effects advance as frames are stepped, so an amount
 * is given time to settle before the next change is measured.
 */
#include "metagame/top_hud.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ingame/play_data.h"
#include "metagame/layout/top_hud_layout.h"
#include "platform/core/folders.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/rect.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"

namespace {

using InGame::PlayData;
using MetaGame::TopHud;

// A power of two, so frame times add up without rounding: 0.25 s is exactly 16 frames.
constexpr double FRAME = 1.0 / 64.0;
// The amount's text colour in the lobby; during a round it is white.
constexpr platform::Color BROWN{0.2784314f, 0.18039216f, 0.105882354f, 1.0f};

class TopHudTest : public ::testing::Test {
protected:
    platform::testing::SceneFixture scene_;

    TopHudTest() {
        platform::Log::SetEchoToStderr(false);
        // Named after the running test, so tests of this suite do not share a data folder.
        base_ = std::filesystem::temp_directory_path() /
                ("morvale_top_hud_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(base_);
        platform::Folders::SetPersistentDataPath((base_ / "data").string());
        platform::Folders::SetTemporaryCachePath((base_ / "cache").string());
        MVUser::Reset();
        PlayData::IsPlaying = false;
        PlayData::getCash = 0;
        TopHud::ResetStatics();
        platform::Camera::ResetMain();
        // Built last, once the folders, the record, the round state and the counter's statics have
        // been set back.
        hud = MetaGame::TopHudLayout::Build(nullptr);
    }
    ~TopHudTest() override {
        TopHud::ResetStatics();
        PlayData::IsPlaying = false;
        MVUser::Reset();
        // The overload with an error code does not throw on a failed removal, which matters inside
        // a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
        platform::Log::SetEchoToStderr(true);
    }

    static void StepSeconds(double s) {
        // Rounds to the nearest whole frame: 0.35 s is 22.4 frames and runs 22, 0.7 s is 44.8 and
        // runs 45.
        platform::testing::StepFrames(static_cast<int>(s / FRAME + 0.5), FRAME);
    }
    std::string Cash() const { return hud->m_Cash->text(); }
    bool MarkShown() const { return hud->m_Fx->enabled(); }
    platform::Vector2 MarkAt() const { return hud->m_Fx->rectTransform()->anchoredPosition(); }
    // The record's setter refreshes the counter itself.
    void SetLobbyCash(int cash) { MVUser::Cash(cash); }

    TopHud* hud = nullptr;

private:
    std::filesystem::path base_;
};

TEST_F(TopHudTest, FirstRefreshShowsTheAmountWithoutAMark) {
    SetLobbyCash(1000);
    EXPECT_EQ(Cash(), "1,000");
    EXPECT_FALSE(MarkShown());
}

// The record is loaded before anything refreshes the counter: the first frame already shows
// it, in the look of the screen the counter is on.
TEST_F(TopHudTest, ShowsTheAmountInItsScreensLookFromTheFirstFrame) {
    const struct {
        const char* name;
        bool inRound;
        std::string shown;
        platform::Color colour;
    } cases[] = {
        {"lobby", false, "1,234", BROWN},
        {"round", true, "7", platform::Color::White()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::GameObject::Destroy(&hud->gameObject());
        platform::testing::StepFrame();
        // Set between destroying the old counter and building the new one, so the new one has to
        // fetch the amount itself. Until the rebuild, `hud` points at the destroyed counter and
        // must not be used.
        MVUser::Cash(1234);
        PlayData::IsPlaying = c.inRound;
        PlayData::getCash = 7;
        hud = MetaGame::TopHudLayout::Build(nullptr);
        platform::testing::StepFrame();
        EXPECT_EQ(Cash(), c.shown);
        EXPECT_EQ(hud->m_Cash->color(), c.colour);
        EXPECT_EQ(hud->m_BG->enabled(), !c.inRound);
        EXPECT_EQ(hud->m_plus->activeSelf(), !c.inRound);
        // An unskipped refresh animates a change, but the first one has no earlier amount to count
        // from.
        TopHud::Refresh(false);
        EXPECT_FALSE(MarkShown()) << "the first refresh still writes at once";
        EXPECT_EQ(Cash(), c.shown);
    }
}

// The mark carries the signed difference: 1000 to 850 gives "-150", and 850 to 2150 gives
// "+1,300". A loss runs from 5 down to -45, a gain the opposite way.
TEST_F(TopHudTest, ChangesCountOverWithAFloatingMark) {
    const struct {
        int from, to;
        std::string mark;
        platform::Color colour;
        float startY, endY;  // the mark's path, below the amount and back
    } cases[] = {
        {1000, 850, "-150", {1, 0, 0, 1}, 5.0f, -45.0f},
        {850, 2150, "+1,300", {1.0f, 0.5764706f, 0.12941177f, 1.0f}, -45.0f, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        SetLobbyCash(c.from);
        // Lets any effect of the starting amount end, so the mark checked next belongs to the
        // change to `c.to`.
        StepSeconds(1.0);
        SetLobbyCash(c.to);
        EXPECT_TRUE(MarkShown());
        EXPECT_EQ(hud->m_Fx->text(), c.mark);
        EXPECT_EQ(hud->m_Fx->color(), c.colour);
        EXPECT_FLOAT_EQ(MarkAt().x, 20.0f);
        EXPECT_FLOAT_EQ(MarkAt().y, c.startY);
        EXPECT_EQ(Cash(), VelkUtil::NumberFormat::Grouped(c.from)) << "counting from the old";
        StepSeconds(0.25);
        // Halfway: the number between the two, the mark half along its path.
        const int shown = std::stoi([&] {
            // The grouping commas are dropped because std::stoi stops at the first one and would
            // read "1,234" as 1.
            std::string digits;
            for (char ch : Cash())
                if (ch != ',')
                    digits.push_back(ch);
            return digits;
        }());
        EXPECT_GT(shown, std::min(c.from, c.to));
        EXPECT_LT(shown, std::max(c.from, c.to));
        // Both paths have their middle at -20, for example 5 + (-45 - 5) * 0.5; the tolerance
        // allows for a mark that is not exactly there on this frame.
        EXPECT_NEAR(MarkAt().y, c.startY + (c.endY - c.startY) * 0.5f, 2.0f);
        StepSeconds(0.35);
        EXPECT_FALSE(MarkShown());
        EXPECT_EQ(Cash(), VelkUtil::NumberFormat::Grouped(c.to));
    }
}

// The counter sits at the top edge of whatever window the game runs in: the marks it floats
// and its buy mark's hit area stay on the screen. (The mark's own size needs its sprite:
// the popup scenarios look at it.)
TEST_F(TopHudTest, ItsMarksAndTheBuyButtonStayOnTheScreenOfAnyShape) {
    const struct {
        int width, height;
        bool cutout;
    } screens[] = {{480, 800, false},   {480, 800, true},  {1280, 720, false},
                   {2560, 1080, false}, {720, 1600, true}, {800, 480, false}};
    auto canvasRect = [](const platform::GameObject& object) {
        // Corners 0 and 2 are opposite ones, so their difference gives the width and the height.
        auto c = object.rectTransform()->WorldCorners();
        return platform::Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    };
    auto inside = [](const platform::Rect& r, const platform::Rect& screen) {
        // Absorbs float rounding for elements that lie exactly on the edge.
        const float slack = 0.01f;
        return r.x >= screen.x - slack && r.y >= screen.y - slack &&
               r.x + r.width <= screen.x + screen.width + slack &&
               r.y + r.height <= screen.y + screen.height + slack;
    };
    auto* canvas = hud->gameObject().GetComponent<platform::Canvas>();
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) +
                     (s.cutout ? " with a cut-out" : ""));
        platform::CanvasScaler::SetCurrent(s.width, s.height);
        const auto& scaler = platform::CanvasScaler::Current();
        const platform::Rect screen = scaler.VisibleRect();
        TopHud::HasDisplayCutout = [&] { return s.cutout; };
        TopHud::Show(0.0f);
        // Laid out again after the screen size and the cut-out have changed, so the corners read
        // below belong to this shape.
        canvas->ApplyLayout(scaler);

        const platform::Rect hit = canvasRect(*hud->m_plus);
        EXPECT_GE(hit.width, 88.0f);
        EXPECT_GE(hit.height, 88.0f);
        EXPECT_TRUE(inside(hit, screen)) << "the buy button's hit area";

        SetLobbyCash(300);
        StepSeconds(1.0);
        // Starting from a settled 300, the first pass floats a gain of 300 and the second a loss
        // of 300, so both directions are followed.
        for (int cash : {600, 300}) {
            SCOPED_TRACE(cash);
            SetLobbyCash(cash);
            int frames = 0;
            // The cap of 120 frames, just under two seconds, ends the loop if the mark never
            // disappears.
            for (; MarkShown() && frames < 120; ++frames) {
                canvas->ApplyLayout(scaler);
                if (!inside(canvasRect(hud->m_Fx->gameObject()), screen)) {
                    ADD_FAILURE() << "off the screen at frame " << frames << ", mark at "
                                  << MarkAt().y;
                    // One report per run is enough; without the break each later frame off the
                    // screen would add another.
                    break;
                }
                platform::testing::StepFrame(FRAME);
            }
            // Guards against an empty pass: had no mark appeared, the loop would have checked
            // nothing and found no failure.
            EXPECT_GT(frames, 20) << "the mark ran";
        }
    }
    platform::CanvasScaler::SetCurrent(480, 800);
}

TEST_F(TopHudTest, RefreshWithSkipShowsTheNewAmountAtOnce) {
    SetLobbyCash(500);
    // The setter's own refresh starts the mark for +200. The skipping refresh after it writes 700
    // at once but leaves that mark running.
    MVUser::Cash(700);
    TopHud::Refresh(true);
    EXPECT_EQ(Cash(), "700");
    EXPECT_TRUE(MarkShown()) << "the record's own refresh started one";
    StepSeconds(1.0);
    // The amount is unchanged and the earlier mark has run out, so this refresh must not start a
    // new one.
    TopHud::Refresh(true);
    EXPECT_FALSE(MarkShown());
}

TEST_F(TopHudTest, ShowsTheRoundsCoinsInWhiteDuringPlayAndThePlayersInTheLobby) {
    SetLobbyCash(1200);
    EXPECT_TRUE(hud->m_BG->enabled());
    EXPECT_TRUE(hud->m_plus->activeSelf());
    EXPECT_EQ(hud->m_Cash->color(), BROWN);

    PlayData::IsPlaying = true;
    PlayData::getCash = 0;
    // Skips the animation on entering the round, so the amount goes from 1,200 to 0 without
    // counting down.
    TopHud::Refresh(true);
    EXPECT_EQ(Cash(), "0");
    EXPECT_FALSE(hud->m_BG->enabled());
    EXPECT_FALSE(hud->m_plus->activeSelf());
    EXPECT_EQ(hud->m_Cash->color(), platform::Color::White());
    PlayData::getCash = 5;
    TopHud::Refresh(false);
    EXPECT_EQ(hud->m_Fx->text(), "+5");
    StepSeconds(1.0);
    EXPECT_EQ(Cash(), "5");

    PlayData::IsPlaying = false;
    // The lobby amount is compared with the last lobby amount, not with the round's 5, so going
    // back floats no mark for a gain of 1,195.
    TopHud::Refresh(false);
    EXPECT_EQ(Cash(), "1,200") << "the lobby amount did not change: no effect";
    EXPECT_FALSE(MarkShown());
    EXPECT_TRUE(hud->m_BG->enabled());
}

TEST_F(TopHudTest, ChangesWhileHiddenAreNotAnimatedLater) {
    SetLobbyCash(100);
    TopHud::Hide();
    EXPECT_FALSE(hud->m_Obj->activeSelf());
    SetLobbyCash(400);
    EXPECT_FALSE(MarkShown());
    // Showing takes over the 400 set while hidden, so the refresh that follows finds no difference
    // to animate.
    TopHud::Show(0.0f);
    EXPECT_EQ(Cash(), "400");
    TopHud::Refresh(false);
    EXPECT_FALSE(MarkShown());
}

TEST_F(TopHudTest, HideDuringAnIncreaseWaitsForItsEnd) {
    SetLobbyCash(100);
    // The first amount is written without an effect; this second one starts the increase that the
    // hide has to wait for.
    SetLobbyCash(300);
    TopHud::Hide();
    EXPECT_TRUE(hud->m_Obj->activeSelf());
    StepSeconds(0.7);
    EXPECT_FALSE(hud->m_Obj->activeSelf());
}

TEST_F(TopHudTest, TimedShowHidesUnlessShownAgain) {
    TopHud::Show(3.0f);
    StepSeconds(2.0);
    EXPECT_TRUE(hud->m_Obj->activeSelf());
    // Four seconds after the first show its three would be over. The counter is still up because
    // the time now runs from this call, and the last 1.1 s take it past three again.
    TopHud::Show(3.0f);
    StepSeconds(2.0);
    EXPECT_TRUE(hud->m_Obj->activeSelf()) << "the second show restarted the time";
    StepSeconds(1.1);
    EXPECT_FALSE(hud->m_Obj->activeSelf());
    // A time of zero means no limit, so the counter is still there after five seconds.
    TopHud::Show(0.0f);
    StepSeconds(5.0);
    EXPECT_TRUE(hud->m_Obj->activeSelf());
}

TEST_F(TopHudTest, DropsBelowADisplayCutout) {
    // Set before Show, which applies it: the counter sits at -40, or 60 units lower at -100 when
    // there is a cut-out.
    hud->m_HudPivotY = -40;
    const struct {
        bool cutout;
        float y;
    } cases[] = {{false, -40.0f}, {true, -100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cutout ? "cut-out" : "no cut-out");
        TopHud::HasDisplayCutout = [&] { return c.cutout; };
        TopHud::Show(0.0f);
        EXPECT_FLOAT_EQ(hud->m_Obj->rectTransform()->anchoredPosition().x, 14.0f);
        EXPECT_FLOAT_EQ(hud->m_Obj->rectTransform()->anchoredPosition().y, c.y);
    }
}

TEST_F(TopHudTest, CoinFlyEndsWithEveryCoinHiddenWhenTheLastArrives) {
    TopHud::ShowCoinGetFx({0.0f, -60.0f, 0.0f}, 5);
    auto enabled = [&] {
        int count = 0;
        // Counts enabled images rather than active objects, since a coin is hidden by disabling
        // its image.
        for (platform::Transform* coin : hud->m_ConGetFxObjs)
            count += coin->gameObject().GetComponent<platform::Image>()->enabled() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(enabled(), 5);
    EXPECT_FLOAT_EQ(hud->m_ConGetFxObjs[0]->localScale().x, 2.0f);
    StepSeconds(0.5);
    EXPECT_EQ(enabled(), 5) << "the slowest coin takes 0.7 s";
    const platform::Vector3 end = hud->mFxEndPivot->position();
    EXPECT_NEAR(hud->m_ConGetFxObjs[0]->position().x, end.x, 0.01f) << "the first one arrived";
    EXPECT_NEAR(hud->m_ConGetFxObjs[0]->position().y, end.y, 0.01f);
    // Brings the total to 0.75 s, past the slowest coin's 0.7 s. Coins that arrive early stay
    // visible until then and all disappear together.
    StepSeconds(0.25);
    EXPECT_EQ(enabled(), 0);
}

}  // namespace
