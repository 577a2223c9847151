/*
 * Checks where canvases and RectTransforms end up for different screen sizes, anchors and parent
 * transforms, and that hit testing agrees with that layout. The tests set the current
 * CanvasScaler, build a small tree, and compare world corners or Raycast results with numbers
 * worked out by hand. Canvas coordinates have y pointing up and a reference area of 480 x 800. The
 * scaler is shared state, so a canvas is laid out against whatever was set last.
 */
#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using ui_test::MakeBox;
using ui_test::MakeCanvas;

// Corner 0 is the lower left and corner 2 the upper right. Two opposite corners are enough only
// for a rect that isn't rotated.
void ExpectRect(const RectTransform& rect, Rect expected) {
    auto corners = rect.WorldCorners();
    EXPECT_NEAR(corners[0].x, expected.x, 1e-3);
    EXPECT_NEAR(corners[0].y, expected.y, 1e-3);
    EXPECT_NEAR(corners[2].x, expected.x + expected.width, 1e-3);
    EXPECT_NEAR(corners[2].y, expected.y + expected.height, 1e-3);
}

// `root` is the expected rect in canvas units, not pixels; its origin goes negative where an
// expanded canvas reaches past the reference area.
struct CanvasRootCase {
    const char* name;
    int width, height;
    bool expand;
    Rect root;
};

TEST(Canvas, RootRectIsTheReferenceAreaOrTheWholeScreen) {
    // At 1920 x 1080 the scale is 1080 / 800 = 1.35, so the reference area takes 648 pixels and
    // leaves 636 on either side. At 400 x 1000 it is 400 / 480, so the screen is 1200 units high
    // and the 400 extra units split into 200 below and 200 above.
    const CanvasRootCase cases[] = {
        {"reference", 480, 800, false, {0, 0, 480, 800}},
        {"wide, not expanded", 1920, 1080, false, {0, 0, 480, 800}},
        {"wide, expanded", 1920, 1080, true, {-636 / 1.35f, 0, 1920 / 1.35f, 800}},
        {"tall, expanded", 400, 1000, true, {0, -200, 480, 1200}},
    };
    for (const CanvasRootCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::UiFixture fixture;
        CanvasScaler::SetCurrent(c.width, c.height);
        GameObject* root = MakeCanvas("Canvas", 0, c.expand);
        ExpectRect(*root->rectTransform(), c.root);
    }
}

TEST(Canvas, ExpandedCanvasFollowsAResizedScreenOnTheNextPass) {
    ui_test::UiFixture fixture;
    GameObject* root = MakeCanvas("Canvas", 0, true);
    GameObject* bar = GameObject::CreateUI("TopBar", root);
    RectTransform& rect = *bar->rectTransform();
    // Anchored to both ends of the top edge, the bar takes its width from the canvas, with a size
    // delta of 0. The pivot at its top makes it hang down 60 units: 800 - 60 = 740.
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({0, 60});
    ExpectRect(rect, {0, 740, 480, 60});
    CanvasScaler::SetCurrent(400, 1000);
    // A hit test is a layout pass: the bar sits on the real top edge now.
    EventSystem::Raycast({0, 0});
    // The expanded root now runs from y -200 to 1000, so the bar starts at 1000 - 60 = 940.
    ExpectRect(rect, {0, 940, 480, 60});
}

// A band the platform keeps for the ads banner: a top bar of an expanded canvas sits under it,
// a canvas that covers the window takes it in.
TEST(Canvas, AReservedBandIsLeftToCanvasesThatCoverTheWindow) {
    ui_test::UiFixture fixture;
    // The rule goes in before SetCurrent, so the scaler set next is the one that reserves the 50
    // pixels at the top.
    CanvasScaler::SetReserveRule([](int, int) { return CanvasScaler::Reserved{50, 0}; });
    CanvasScaler::SetCurrent(480, 1000);
    GameObject* game = MakeCanvas("Game", 0, true);
    GameObject* bar = GameObject::CreateUI("TopBar", game);
    RectTransform& rect = *bar->rectTransform();
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({0, 60});
    const CanvasScaler& scaler = CanvasScaler::Current();
    // Corner 1 is the upper left. Pixel y counts down from the top of the window, so 50 is the
    // band's lower edge and 0 the window's own.
    EXPECT_NEAR(scaler.CanvasToPixel(rect.WorldCorners()[1]).y, 50, 1e-3) << "just under the band";
    GameObject* overlay = MakeCanvas("Overlay", 10, true);
    overlay->GetComponent<Canvas>()->SetCoverWindow(true);
    EXPECT_NEAR(scaler.CanvasToPixel(overlay->rectTransform()->WorldCorners()[1]).y, 0, 1e-3);
    // The rule and the scaler were set through static calls and outlive this test, so both are put
    // back.
    CanvasScaler::SetReserveRule(nullptr);
    CanvasScaler::SetCurrent(480, 800);
}

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;
};

TEST(RectTransform, AnchorsAndPivotsUnderACanvas) {
    // With stretched anchors the size delta is added to the parent's size: 480 - 40 = 440 and 800
    // - 100 = 700, centred at 20, 50. With point anchors it is the size itself: at the upper right
    // the pivot lands on 470, 780, and taking off 100 x 50 gives 370, 730.
    const AnchorCase cases[] = {
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 480, 800}},
        {"stretch with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -100},
         {20, 50, 440, 700}},
        {"lower left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"upper right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {370, 730, 100, 50}},
        {"centre, centred pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, -240},
         {200, 80},
         {140, 120, 200, 80}},
        {"centre, top pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 1},
         {0, 0},
         {200, 80},
         {140, 320, 200, 80}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120}, {0, 0, 480, 120}},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::UiFixture fixture;
        GameObject* root = MakeCanvas("Canvas");
        RectTransform& rect = *GameObject::CreateUI("Element", root)->rectTransform();
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetAnchoredPosition(c.anchoredPosition);
        rect.SetSizeDelta(c.sizeDelta);
        ExpectRect(rect, c.expected);
    }
}

struct HitCase {
    const char* name;
    Vector2 point;
    bool hits;
};

void ExpectHits(const HitCase* begin, const HitCase* end, const GameObject* target) {
    for (const HitCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        // A row with `hits` false passes whether the ray finds another object or nothing.
        EXPECT_EQ(EventSystem::Raycast(c->point) == target, c->hits);
    }
}

TEST(RectTransform, HitTestFollowsARotatedParent) {
    ui_test::UiFixture fixture;
    GameObject* root = MakeCanvas("Canvas");
    GameObject* pivot = MakeBox("Pivot", root, {0, 0}, {10, 10});
    // The turn takes the arm's centre from 100 right of the pivot to 100 above it, at 240, 500.
    // The arm then covers x 230 to 250 and y 400 to 600, so x 255 misses by 5.
    pivot->transform().SetLocalRotation(90);
    // 200 wide along the parent's x axis, which now points up the canvas.
    GameObject* arm = MakeBox("Arm", pivot, {100, 0}, {200, 20});
    arm->AddComponent<Image>();
    const HitCase cases[] = {
        {"along the rotated arm", {240, 550}, true},
        {"where the unrotated arm would be", {340, 400}, false},
        {"just beside the arm", {255, 550}, false},
    };
    ExpectHits(std::begin(cases), std::end(cases), arm);
}

TEST(RectTransform, HitTestFollowsAScaledParent) {
    ui_test::UiFixture fixture;
    GameObject* root = MakeCanvas("Canvas");
    GameObject* group = MakeBox("Group", root, {0, 0}, {100, 100});
    // The parent's scale applies to the child's offset as well as its size: the centre moves to
    // 240 + 20 * 2 = 280, and the box spans x 260 to 300 and y 380 to 420. Unscaled it would have
    // covered x 250 to 270, which is why 255 must miss.
    group->transform().SetLocalScale(2.0f);
    GameObject* child = MakeBox("Child", group, {20, 0}, {20, 20});
    child->AddComponent<Image>();
    const HitCase cases[] = {
        {"centre of the scaled child", {280, 400}, true},
        {"inside the scaled size only", {298, 418}, true},
        {"where the unscaled child would be", {255, 400}, false},
        {"beyond the scaled size", {302, 400}, false},
    };
    ExpectHits(std::begin(cases), std::end(cases), child);
}

TEST(RectTransform, LetterboxMarginHitsNothing) {
    ui_test::UiFixture fixture;
    CanvasScaler::SetCurrent(1920, 1080);
    GameObject* root = MakeCanvas("Canvas");
    GameObject* background = GameObject::CreateUI("Background", root);
    background->rectTransform()->Stretch();
    background->AddComponent<Image>();
    // Wider than the reference area: the part in the margin is not shown, so not hit either.
    GameObject* wide = MakeBox("Wide", root, {0, 0}, {2000, 100});
    wide->AddComponent<Image>();
    const CanvasScaler& scaler = CanvasScaler::Current();
    // The canvas is not expanded, so it shows pixels 636 to 1284 across. Wide reaches under the
    // left margin point, which is therefore missed because of the clipping and not for want of an
    // object. The last point is above Wide and hits Background.
    const HitCase cases[] = {
        {"left margin", scaler.PixelToCanvas({100, 540}), false},
        {"right margin", scaler.PixelToCanvas({1900, 100}), false},
        {"reference area", scaler.PixelToCanvas({960, 100}), true},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventSystem::Raycast(c.point) != nullptr, c.hits);
    }
}

}  // namespace
}  // namespace platform
