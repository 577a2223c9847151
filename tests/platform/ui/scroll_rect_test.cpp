/*
 * Drives a scrolling list with made-up pointer, wheel and frame input, then checks the offset, the
 * speed, the pixels drawn and the rows clicked. Offset 0 shows the top of the content, and a
 * larger offset raises the content to bring later rows into view. The drag tests depend on timing:
 * a release straight after movement leaves a fling, while holding still first lets the speed die
 * away. Every case builds its own scene, so no offset, speed or click carries over.
 */
#include "platform/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/rect_mask.h"
#include "platform/ui/scene_drawer.h"
#include "scroll_list_support.h"

namespace platform {
namespace {

using ui_test::ScrollList;

constexpr float X = 240.0f;
// Ten rows make the content 1000 high; less the 250 the viewport shows, that is the furthest
// offset.
constexpr float RANGE = 10 * ScrollList::ROW_HEIGHT - ScrollList::VIEW_SIZE.y;  // 750
constexpr std::uint32_t BLACK = 0x000000, RED = 0xFF0000, GREEN = 0x00FF00;

// Rows 100 high, the list scrolled 50 down: row 0 reaches 50 above the viewport's top, row 3
// 25 below its bottom.
struct ClipScene : ScrollList {
    // The rows are laid out by hand after the offset changes, since no frame is stepped before the
    // scene is drawn.
    ClipScene() : ScrollList(10) {
        scroll->SetOffset(50);
        list->LayOut();
    }
    void Draw() { SceneDrawer::Draw(headless.renderer(), Color::Black()); }
    std::uint32_t At(float y) { return headless.PixelAtCanvas({X, y}); }

    ui_test::Headless headless{480, 800};
};

TEST(ScrollRect, TheViewportClipsWhatItDrawsAndWhatItTakes) {
    const struct {
        const char* where;
        float y;
        bool inside;
        int row;  // the row a tap there clicks, when inside
    } cases[] = {
        {"row 0 above the top", ScrollList::TOP + 25, false, -1},
        {"row 0 inside", ScrollList::TOP - 25, true, 0},
        {"row 2 inside", ScrollList::BOTTOM + 10, true, 2},
        {"row 3 below the bottom", ScrollList::BOTTOM - 10, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ClipScene scene;
        scene.Draw();
        // At offset 50 row 0 spans y 575 to 475, so y 550 lies on the row but above the viewport's
        // top at 525: it has to stay black and take no tap. Row 3 spans 275 to 175, and y 265 asks
        // the same at the bottom edge.
        EXPECT_EQ(scene.At(c.y), c.inside ? RED : BLACK);
        ui_test::Tap({X, c.y});
        EXPECT_EQ(scene.clicks, c.inside ? std::vector<int>{c.row} : std::vector<int>{});
    }
}

// The clip covers whatever the viewport holds, also a child added after the content, and
// ends with the viewport: what is drawn after it is whole.
TEST(ScrollRect, TheClipHoldsForTheViewportsChildrenAndEndsWithIt) {
    ClipScene scene;
    scene.Draw();
    // 700 high about the viewport's centre, so it spans y 50 to 750 and sticks out beyond both
    // edges.
    GameObject* late = ui_test::MakeBox("Late", &scene.scroll->gameObject(), {0, 0}, {40, 700});
    late->AddComponent<Image>()->SetColor(Color::FromRgb(0, 255, 0));
    // Spans x 20 to 60 over the canvas's full height, wholly outside the viewport's x 140 to 340.
    // A clip still in force after the viewport was drawn would hide it.
    GameObject* after = ui_test::MakeBox("After", scene.canvas, {-200, 0}, {40, 800});
    after->AddComponent<Image>()->SetColor(Color::FromRgb(0, 255, 0));
    scene.Draw();
    EXPECT_EQ(scene.At(ScrollList::TOP - 25), GREEN);
    EXPECT_EQ(scene.At(ScrollList::TOP + 25), BLACK) << "the late child is clipped";
    EXPECT_EQ(scene.headless.PixelAtCanvas({40, 780}), GREEN) << "the sibling after is not";
    EXPECT_EQ(scene.headless.PixelAtCanvas({40, 20}), GREEN);
}

TEST(ScrollRect, AnEmptyOrDisabledMaskClipsAllOrNothing) {
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty viewport" : "mask disabled");
        ClipScene scene;
        if (empty) {
            // The rows stay laid out as they were, so only the clip can hide them. An empty clip
            // has to hide everything and not count as no clip.
            scene.scroll->rectTransform()->SetSizeDelta({200, 0});
        } else {
            scene.scroll->gameObject().GetComponent<RectMask>()->SetEnabled(false);
        }
        scene.Draw();
        // With the mask off, row 0 shows at y 550 too, above the viewport, as it reaches up to
        // 575.
        EXPECT_EQ(scene.At(ScrollList::TOP - 25), empty ? BLACK : RED);
        EXPECT_EQ(scene.At(ScrollList::TOP + 25), empty ? BLACK : RED);
    }
}

// On row 0, in the middle of the viewport's width.
constexpr Vector2 ON_ROW{X, ScrollList::TOP - 50};

TEST(ScrollRect, ADragMovesTheContentWithThePointer) {
    ScrollList scene(10);
    // From where the drag takes hold, after the first step of 20: no jump by the threshold.
    scene.Drag(ON_ROW, {0, 120}, 6, 30, false);
    // The pointer rose 120 in steps of 20, and the step that starts the drag does not move the
    // content: 120 - 20 = 100.
    EXPECT_TRUE(scene.scroll->dragging());
    EXPECT_FLOAT_EQ(scene.scroll->offset(), 100.0f) << "the content follows the finger up";
    ScrollList::Frame(PointerPhase::Up, ON_ROW + Vector2{0, 120});
    EXPECT_FALSE(scene.scroll->dragging());
    testing::StepFrames(120);
    EXPECT_NEAR(scene.scroll->offset(), 100.0f, 2.0f) << "let go after a pause, it stays put";
    scene.Drag(ON_ROW, {0, -60}, 3, 30, false);
    // Three steps of 20 down, the first again spent on taking hold: 100 - 40 = 60.
    EXPECT_NEAR(scene.scroll->offset(), 60.0f, 2.0f) << "a second drag picks up where it was";
    EXPECT_TRUE(scene.clicks.empty());
}

TEST(ScrollRect, AFlingCarriesOnSlowerAndSlowerUntilItStops) {
    ScrollList scene(10);
    // Moves 30 units a frame and releases with no pause, so the speed is still there at the
    // release.
    scene.Drag(ON_ROW, {0, 150}, 5);
    const float released = scene.scroll->offset();
    float lastSpeed = scene.scroll->velocity();
    ASSERT_GT(lastSpeed, 500.0f) << "a quick flick leaves speed";
    float last = released;
    // Both comparisons are strict: each frame has to move the content on and lose some speed. The
    // loop stops early once the speed is zero, when neither would hold any more.
    for (int frame = 0; frame < 60 && scene.scroll->velocity() > 0.0f; ++frame) {
        testing::StepFrame();
        EXPECT_GT(scene.scroll->offset(), last);
        EXPECT_LT(scene.scroll->velocity(), lastSpeed);
        last = scene.scroll->offset();
        lastSpeed = scene.scroll->velocity();
    }
    EXPECT_GT(last, released + 100.0f) << "it flew on";
    testing::StepFrames(300);
    // Exactly zero, not merely small: a leftover speed would keep the content creeping and fail
    // the check on the resting offset below.
    EXPECT_EQ(scene.scroll->velocity(), 0.0f);
    const float rest = scene.scroll->offset();
    testing::StepFrames(10);
    EXPECT_EQ(scene.scroll->offset(), rest);
}

TEST(ScrollRect, APressCatchesAFling) {
    ScrollList scene(10);
    scene.Drag(ON_ROW, {0, 150}, 5);
    testing::StepFrames(3);
    // The press alone has to stop the content, before any movement or release. Press and release
    // are at the same point, yet no row may take it as a click.
    ScrollList::Frame(PointerPhase::Down, ON_ROW);
    EXPECT_EQ(scene.scroll->velocity(), 0.0f);
    const float caught = scene.scroll->offset();
    testing::StepFrames(30);
    EXPECT_EQ(scene.scroll->offset(), caught);
    ScrollList::Frame(PointerPhase::Up, ON_ROW);
    EXPECT_TRUE(scene.clicks.empty()) << "the row under the finger moved away";
}

TEST(ScrollRect, ElasticEdgesStretchAndSpringBackClampedOnesStop) {
    using Type = ScrollRect::MovementType;
    for (Type type : {Type::Elastic, Type::Clamped}) {
        SCOPED_TRACE(type == Type::Elastic ? "elastic" : "clamped");
        {
            ScrollList scene(10);
            scene.scroll->SetMovementType(type);
            // Pulls down 100 from offset 0, where there is nothing further up to show. The first
            // step of 25 goes on taking hold, so a list without resistance would reach -75.
            scene.Drag(ON_ROW, {0, -100}, 4, 10, false);
            if (type == Type::Elastic) {
                EXPECT_LT(scene.scroll->offset(), -20.0f) << "pulled past the top";
                EXPECT_GT(scene.scroll->offset(), -100.0f) << "against a resistance";
            } else {
                EXPECT_EQ(scene.scroll->offset(), 0.0f);
            }
            ScrollList::Frame(PointerPhase::Up, ON_ROW + Vector2{0, -100});
            testing::StepFrames(60);
            EXPECT_EQ(scene.scroll->offset(), 0.0f);
        }
        {
            ScrollList scene(10);
            scene.scroll->SetMovementType(type);
            scene.scroll->SetOffset(RANGE - 50);
            // Starts 50 short of the end and is dragged up 150 in steps of 50, enough to reach the
            // edge with speed left over.
            scene.Drag(ON_ROW, {0, 150}, 3);
            float furthest = scene.scroll->offset();
            for (int frame = 0; frame < 120; ++frame) {
                testing::StepFrame();
                // The overshoot lasts only some frames, so the furthest offset is tracked from the
                // release on; the final offset alone would look the same for both types.
                furthest = std::max(furthest, scene.scroll->offset());
            }
            if (type == Type::Elastic) {
                EXPECT_GT(furthest, RANGE) << "the fling ran on past the bottom";
            } else {
                EXPECT_EQ(furthest, RANGE);
            }
            EXPECT_EQ(scene.scroll->offset(), RANGE);
            EXPECT_EQ(scene.scroll->velocity(), 0.0f);
        }
    }
}

TEST(ScrollRect, TheWheelScrollsTheViewUnderThePointer) {
    const struct {
        const char* name;
        float start;
        Vector2 at;
        float notches;
        float expected;
    } cases[] = {
        {"one notch toward the bottom", 0, ON_ROW, -1, 60},
        {"half a notch from a touchpad", 0, ON_ROW, -0.5f, 30},
        {"toward the top", 200, ON_ROW, 2, 80},
        {"not past the top", 30, ON_ROW, 1, 0},
        {"not past the bottom", RANGE - 30, ON_ROW, -1, RANGE},
        {"beside the list", 0, {40, 400}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollList scene(10, 90);
        const float range = 10 * 90 - ScrollList::VIEW_SIZE.y;
        // Rows of 90 give a range of 900 - 250 = 650, less than RANGE. The case starting at RANGE
        // - 30 = 720 is therefore cut to 650, begins at the bottom and has to stay there.
        scene.scroll->SetOffset(std::min(c.start, range));
        ScrollList::Wheel(c.at, c.notches);
        // A notch is worth 60 units and a positive one goes toward the top: from 200, two notches
        // give 200 - 120 = 80.
        EXPECT_FLOAT_EQ(scene.scroll->offset(), std::min(c.expected, range));
    }
}

TEST(ScrollRect, TheNormalisedPositionReadsOneAtTheTopAndZeroAtTheBottom) {
    const struct {
        int rows;
        float set;
        float offset;
        float read;
    } cases[] = {
        {10, 1.0f, 0.0f, 1.0f},         {10, 0.0f, RANGE, 0.0f}, {10, 0.5f, RANGE / 2, 0.5f},
        {10, 0.2f, RANGE * 0.8f, 0.2f}, {10, 1.5f, 0.0f, 1.0f},  {10, -1.0f, RANGE, 0.0f},
        {2, 0.0f, 0.0f, 1.0f},  // two rows fit: nowhere to go
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows, set " << c.set);
        ScrollList scene(c.rows);
        // The position is 1 - offset / range, so 0.2 gives 750 * 0.8 = 600, and values outside 0
        // to 1 stop at the ends. Two rows are 200 high in a viewport of 250, so the range is zero
        // and the position reads 1 whatever was set.
        scene.scroll->SetVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(scene.scroll->offset(), c.offset, 1e-3f);
        EXPECT_NEAR(scene.scroll->verticalNormalizedPosition(), c.read, 1e-5f);
        EXPECT_NEAR(scene.scroll->content()->anchoredPosition().y, c.offset, 1e-3f);
    }
}

TEST(ScrollRect, SettingThePositionStopsAFling) {
    ScrollList scene(10);
    scene.Drag(ON_ROW, {0, 150}, 5);
    // Set while the fling still has speed. If that speed outlived the call, the 30 frames below
    // would carry the content away from 0.
    scene.scroll->SetVerticalNormalizedPosition(1.0f);
    testing::StepFrames(30);
    EXPECT_EQ(scene.scroll->offset(), 0.0f);
}

// A tap clicks the row's button; a press that turns into a drag does not, however it ends.
TEST(ScrollRect, ATapClicksARowADragDoesNot) {
    const struct {
        const char* name;
        Vector2 by;
        std::vector<int> clicks;
    } cases[] = {
        {"still", {0, 0}, {0}},
        {"a jitter under the threshold", {3, 6}, {0}},
        {"a drag up", {0, 40}, {}},
        {"a drag sideways", {40, 0}, {}},
        {"a drag that comes back to where it began", {0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollList scene(10);
        // Drag only moves in a straight line, so this path is played by hand. It ends where it
        // began, so comparing press and release points would wrongly find a tap; having once been
        // a drag has to be remembered.
        if (std::string(c.name).find("comes back") != std::string::npos) {
            ScrollList::Frame(PointerPhase::Down, ON_ROW);
            ScrollList::Frame(PointerPhase::Move, ON_ROW + Vector2{0, 30});
            ScrollList::Frame(PointerPhase::Move, ON_ROW);
            ScrollList::Frame(PointerPhase::Up, ON_ROW);
        } else {
            scene.Drag(ON_ROW, c.by, 2);
        }
        EXPECT_EQ(scene.clicks, c.clicks);
        // The drags here move the content far less than a row's height, so row 0 is still in view
        // and has a button to ask.
        const auto* button = scene.list->RowFor(0)->GetComponent<Button>();
        EXPECT_FALSE(button->isPressed()) << "the press was let go";
    }
}

}  // namespace
}  // namespace platform
