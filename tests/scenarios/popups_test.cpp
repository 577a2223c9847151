/*
 * Opens the game's popups and overlays at chosen window sizes and checks where taps land, whether
 * texts fit and what covers what. Scripts bring the game to a state, then C++ code reads the live
 * objects: their corners in canvas units, their fonts, and the object a raycast finds. Pointer
 * events take window pixels, so points pass through the CanvasScaler on the way in or out. A
 * Restart builds a new program, so pointers to objects are fetched again after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_common.h"
#include "app/root/game_scene.h"
#include "game_scenario.h"
#include "ingame/round_automation.h"
#include "ingame/ui_controller.h"
#include "metagame/label_fit.h"
#include "metagame/popup_cash_shop.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_stage_fail.h"
#include "metagame/top_hud.h"
#include "metagame/ui_controller.h"
#include "platform/automation/driver.h"
#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/core/reset_registry.h"
#include "platform/host/application.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/mv_user.h"

namespace {

using MetaGame::PopupManager;
using platform::GameObject;
using platform::Vector2;

// The midpoint of two opposite corners: (10, 20) and (50, 80) give (30, 50). The object must have
// a RectTransform, as the pointer is used unchecked.
Vector2 CentreOf(const GameObject& object) {
    auto corners = object.rectTransform()->WorldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

// Takes corner 0 as the origin and corner 2 as the far end, so (10, 20) and (50, 80) become a 40 x
// 60 rectangle at (10, 20). This holds only for objects that are not rotated or mirrored.
platform::Rect CanvasRect(const GameObject& object) {
    auto c = object.rectTransform()->WorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Edges that touch count as inside, and the slack absorbs float rounding: against an outer right
// edge at 100, 100.005 passes and 100.02 does not.
bool Inside(const platform::Rect& r, const platform::Rect& outer) {
    const float slack = 0.01f;
    return r.x >= outer.x - slack && r.y >= outer.y - slack &&
           r.x + r.width <= outer.x + outer.width + slack &&
           r.y + r.height <= outer.y + outer.height + slack;
}

// Climbs the parents from `object`, which counts as within itself. A null object gives false, so a
// raycast that hits nothing fails the check that uses this.
bool Within(const GameObject* object, const GameObject* root) {
    for (; object != nullptr; object = object->parent()) {
        if (object == root)
            return true;
    }
    return false;
}

// The whole game, headless, on a window of a chosen size.
class PopupScenario : public scenario::GameScenario {
protected:
    // A tap at a canvas point that goes to the event system as a player's would, without the
    // driver's check that it reaches anything.
    void TapAt(Vector2 canvas) {
        // The queue wants window pixels, while the objects' corners are in canvas units.
        const Vector2 pixel = platform::CanvasScaler::Current().CanvasToPixel(canvas);
        app->QueuePointer({platform::PointerPhase::Down, pixel, 0});
        app->QueuePointer({platform::PointerPhase::Up, pixel, 0});
        // The two events are only queued above; these frames let the game take them. A failed
        // ASSERT leaves just this helper, and the calling test runs on.
        ASSERT_TRUE(Run("frames 2\n")) << driver->error();
    }
};

// The repro of a stranded continue offer: short of coins, the player taps the offer's coin
// button, closes the cash shop it opens, and taps the close again while the shop fades out.
TEST_F(PopupScenario, ASecondTapOnAClosingShopLeavesTheOfferOpen) {
    // Kept so that the last check counts only the round ends of this test, whatever the counter
    // stood at before.
    const int endsBefore = InGame::RoundAutomation::RoundEnds();
    // A wait of 75 seconds runs the round out and brings up the offer. The script stops four
    // frames after the close is tapped, while the shop is still on its way out.
    ASSERT_TRUE(
        Run("wait 1\ncall InGame.Engine.PlayGame\nwait 75\n"
            "expect popups == [\"PopupStageFail\"]\n"
            "tap PopupStageFail/Card/Coin\nwait 0.5\n"
            "expect popups == [\"PopupStageFail\", \"PopupCashShop\"]\n"
            "tap PopupCashShop/Card/Close\nframes 4\n"))
        << driver->error();
    GameObject* close =
        PopupManager::GetPopup<MetaGame::PopupCashShop>()->gameObject().FindChild("Card/Close");
    // Without this the test could pass for nothing: once the button is hidden, a second tap there
    // would no longer meet the closing shop.
    ASSERT_TRUE(close->activeInHierarchy()) << "the shop is still fading out";
    TapAt(CentreOf(*close));
    // The offer must outlive the second tap, on the popup stack as well as in the play state. Only
    // then does escape decline it, which ends the round.
    ASSERT_TRUE(
        Run("expect popups == [\"PopupStageFail\"]\n"
            "expect play.offerOpen == true\n"
            "wait 0.5\n"
            "key escape\nwait 1\n"
            "expect popups == []\n"
            "expect play.offerOpen == false\n"
            "expect play.IsPlaying == false\n"))
        << driver->error();
    // Exactly one: zero would leave the round stranded, and two would mean it was ended twice.
    EXPECT_EQ(InGame::RoundAutomation::RoundEnds() - endsBefore, 1) << "the back key ended it";
}

// Every localised text a popup shows fits its box, at or above the box's smallest font, in
// every language; the popups are opened the way the game opens them.
TEST_F(PopupScenario, EveryPopupsTextsFitTheirBoxesInEveryLanguage) {
    using Step = std::function<void()>;
    // Wraps script text as a step to run later. The text is captured by value because the
    // parameter is gone by then. A failure inside returns from the step alone, so the loop below
    // has to check the popup itself.
    auto script = [this](std::string text) -> Step {
        return [this, text] { ASSERT_TRUE(Run(text)) << driver->error(); };
    };
    const Step offer = [] { PopupManager::ShowPopup<MetaGame::PopupStageFail>(); };
    auto withCoins = [](int cash) -> Step { return [cash] { MVUser::Cash(cash); }; };
    const Step closeByBack = script("key escape\n");
    // The steps of `open` run in order, and `close` must leave no popup behind, since the loop
    // expects an empty stack after it. That is why the shop over the offer needs two escapes. The
    // coins decide what the same Coin button does: with 0 it opens the shop, with 100000 it buys
    // the continuation. They are set in both rows because the record keeps its coins from one
    // language to the next.
    const struct {
        const char* name;
        std::vector<Step> open;
        Step close;
    } popups[] = {
        {"quit confirmation", {script("key escape\n")}, closeByBack},
        {"tutorial", {script("call MetaGame.PopupTutorial.Show\n")}, closeByBack},
        {"pause", {[] { InGame::UIController::ShowPause(); }}, closeByBack},
        {"continue offer", {offer}, closeByBack},
        {"cash shop over the offer",
         {withCoins(0), offer, script("wait 0.5\ntap PopupStageFail/Card/Coin\n")},
         script("key escape\nwait 0.5\nkey escape\n")},
        {"continuation granted",
         {withCoins(100000), offer, script("wait 0.5\ntap PopupStageFail/Card/Coin\n")},
         closeByBack},
    };
    // No video loads, so the offer is bought with coins.
    ASSERT_TRUE(Run("ad nofill\nwait 1\n")) << driver->error();
    // Starts at 1 and takes Id as the last language, so a language placed after Id in the enum
    // would not be covered.
    for (int i = 1; i <= static_cast<int>(App::ELanguage::Id); ++i) {
        const std::string language = App::AppCommon::LanguageName(static_cast<App::ELanguage>(i));
        SCOPED_TRACE(language);
        ASSERT_TRUE(Run("call App.AppCommon.SetLanguage " + language + "\n")) << driver->error();
        for (const auto& popup : popups) {
            SCOPED_TRACE(popup.name);
            for (const Step& step : popup.open)
                step();
            // Lets the show animation end, so that the texts are measured in their final state.
            ASSERT_TRUE(Run("wait 0.6\n")) << driver->error();
            auto* front = PopupManager::GetCurrentPopup();
            ASSERT_NE(front, nullptr);
            // No video loads here, so the video button is hidden; its caption is set all the same.
            if (auto* stageFail = dynamic_cast<MetaGame::PopupStageFail*>(front)) {
                // Switched on by hand so that the walk below, which skips inactive objects,
                // measures its caption too; the two frames let the change settle.
                stageFail->m_Ad->SetActive(true);
                ASSERT_TRUE(Run("frames 2\n")) << driver->error();
            }
            int checked = 0;
            // A std::function because the lambda calls itself for the children. An inactive object
            // ends the walk for its whole branch, so only texts on show are measured.
            std::function<void(const GameObject&)> check = [&](const GameObject& object) {
                if (!object.activeInHierarchy())
                    return;
                const auto* fit = object.GetComponent<MetaGame::LabelFit>();
                const auto* label = object.GetComponent<platform::Text>();
                if (label != nullptr && label->enabled()) {
                    SCOPED_TRACE(object.path() + ": " + label->text());
                    ++checked;
                    EXPECT_FALSE(label->text().empty());
                    // A label without one keeps its size whatever the language.
                    ASSERT_NE(fit, nullptr);
                    // `fit` is known to be non-null here: the ASSERT above leaves this call of the
                    // lambda otherwise, though not the test.
                    EXPECT_GE(label->fontSize(), fit->minFontSize);
                    // Half a unit of tolerance on each side: in a box 200 wide, text of 200.4
                    // passes and 200.6 fails.
                    const Vector2 box = object.rectTransform()->size();
                    const Vector2 used = label->RenderedSize();
                    EXPECT_LE(used.x, box.x + 0.5f) << "at font size " << label->fontSize();
                    EXPECT_LE(used.y, box.y + 0.5f) << "at font size " << label->fontSize();
                }
                for (const GameObject* child : object.children())
                    check(*child);
            };
            check(front->gameObject());
            // Guards against an empty pass, as a walk that found no text would have nothing to
            // fail on.
            EXPECT_GE(checked, 3) << "title, contents and a caption at least";
            popup.close();
            ASSERT_TRUE(Run("wait 0.6\nexpect popups == []\n")) << driver->error();
            InGame::UIController::ResetStatics();
        }
    }
}

// The counter at the top of a portrait phone and of a wide desktop window.
TEST_F(PopupScenario, TheCoinCountersBuyMarkIsDrawnAtItsSpritesSize) {
    // One window taller than wide and one wider than tall, since the canvas scale and the visible
    // area depend on the window.
    const struct { int width, height; } screens[] = {{480, 800}, {1280, 720}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Restart(s.width, s.height);
        ASSERT_TRUE(Run("wait 1\n")) << driver->error();
        // Read inside the loop, because the Restart above has replaced the program this object
        // belongs to.
        auto* hud = MetaGame::TopHud::singleton.get();
        ASSERT_NE(hud, nullptr);
        // Headless frames are not drawn, so nothing has laid the canvas out for this window.
        hud->gameObject().GetComponent<platform::Canvas>()->ApplyLayout(
            platform::CanvasScaler::Current());
        const GameObject* mark = hud->m_plus->FindChild("Icon");
        ASSERT_NE(mark, nullptr);
        const auto* image = mark->GetComponent<platform::Image>();
        ASSERT_NE(image->sprite(), nullptr);
        const platform::Rect drawn = CanvasRect(*mark);
        // Compared in canvas units, so the window's scale plays no part: a mark stretched by its
        // layout would differ from its sprite.
        EXPECT_FLOAT_EQ(drawn.width, image->sprite()->size().x);
        EXPECT_FLOAT_EQ(drawn.height, image->sprite()->size().y);
        const platform::Rect bar = CanvasRect(*hud->m_Obj);
        EXPECT_GE(drawn.y, bar.y) << "within the bar's height";
        EXPECT_LE(drawn.y + drawn.height, bar.y + bar.height);
        const platform::Rect screen = platform::CanvasScaler::Current().VisibleRect();
        EXPECT_TRUE(Inside(drawn, screen));
        const platform::Rect hit = CanvasRect(*hud->m_plus);
        // The area that takes the tap is held to at least 88 x 88 canvas units, however small the
        // mark drawn in it.
        EXPECT_GE(hit.width, 88.0f);
        EXPECT_GE(hit.height, 88.0f);
        EXPECT_TRUE(Inside(drawn, hit));
        // The mark is a child of the button, so a tap at its centre has to resolve to the button
        // as the handler.
        EXPECT_EQ(platform::EventSystem::HandlerObjectAt(CentreOf(*mark)), hud->m_plus);
    }
}

// Advertising waits keep the overlay up for seconds over whatever is on the screen.
TEST_F(PopupScenario, TheLoadingOverlayCoversTheRoundTheCounterAndAPopup) {
    const struct { int width, height; } screens[] = {{480, 800}, {1280, 720}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Restart(s.width, s.height);
        // Leaves a paused round with its popup in front, so the overlay has the board, the counter
        // and a popup to cover at once.
        ASSERT_TRUE(
            Run("wait 1\ncall InGame.Engine.PlayGame\nwait 5\ntap Top/Menu\nwait 0.5\n"
                "expect popups == [\"PopupPause\"]\n"))
            << driver->error();
        MetaGame::UIController::ShowLoading();
        ASSERT_TRUE(Run("frames 1\n")) << driver->error();
        const GameObject* overlay = MetaGame::UIController::singleton->m_Loading;
        const auto& scaler = platform::CanvasScaler::Current();
        for (int y = 0; y <= 8; ++y) {
            for (int x = 0; x <= 8; ++x) {
                // A 9 x 9 grid from corner to corner. The side minus one keeps the last point on
                // the window: for a width of 480, x = 0, 4 and 8 give 0, 239.5 and 479.
                const Vector2 pixel{(s.width - 1) * x / 8.0f, (s.height - 1) * y / 8.0f};
                EXPECT_TRUE(
                    Within(platform::EventSystem::Raycast(scaler.PixelToCanvas(pixel)), overlay))
                    << "at pixel " << pixel.x << ", " << pixel.y;
            }
        }
        // Here the script is meant to fail. The same tap succeeds once the overlay is hidden,
        // which shows that the overlay, and not a missing button, stopped it.
        EXPECT_FALSE(Run("tap PopupPause/Card/Resume\n")) << "the overlay takes the tap";
        MetaGame::UIController::HideLoading();
        ASSERT_TRUE(Run("tap PopupPause/Card/Resume\nwait 0.5\nexpect popups == []\n"))
            << driver->error();
    }
}

}  // namespace
