#include "platform/ui/clip_rect.h"

#include <gtest/gtest.h>

#include "platform/core/rect_transform.h"
#include "platform/ui/image.h"
#include "platform/ui/scene_drawer.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using ui_test::MakeBox;
using ui_test::MakeCanvas;

constexpr std::uint32_t BLACK = 0x000000, RED = 0xFF0000, GREEN = 0x00FF00;

void Fill(GameObject* object, std::uint8_t r, std::uint8_t g) {
    object->AddComponent<Image>()->SetColor(Color::FromRgb(r, g, 0));
}

// A 200 x 100 viewport at the centre holding a red sheet much larger than itself, and a
// green band drawn after the viewport across the whole width at its height.
struct ClipScene {
    explicit ClipScene(int width, bool expand, Vector2 viewportSize = {200, 100})
        : headless(width, 800) {
        CanvasScaler::SetCurrent(width, 800);
        GameObject* root = MakeCanvas("Canvas", 0, expand);
        viewport = MakeBox("Viewport", root, {0, 0}, viewportSize);
        content = ClipRect::Make(*viewport);
        Fill(MakeBox("Sheet", content, {0, 0}, {400, 600}), 255, 0);
        Fill(MakeBox("After", root, {0, -150}, {static_cast<float>(width) * 2, 40}), 0, 255);
        SceneDrawer::Draw(headless.renderer(), Color::Black());
    }
    std::uint32_t At(Vector2 canvas) { return headless.PixelAtCanvas(canvas); }

    ui_test::UiFixture ui;
    ui_test::Headless headless;
    GameObject* viewport = nullptr;
    GameObject* content = nullptr;
};

TEST(ClipRect, ContentShowsOnlyInsideTheViewportAndTheClipEndsAfterIt) {
    ClipScene scene(480, true);
    EXPECT_EQ(scene.At({240, 400}), RED);
    EXPECT_EQ(scene.At({145, 355}), RED) << "just inside the corner";
    EXPECT_EQ(scene.At({240, 470}), BLACK) << "the sheet above the viewport is cut";
    EXPECT_EQ(scene.At({120, 400}), BLACK) << "and beside it";
    EXPECT_EQ(scene.At({10, 250}), GREEN) << "what comes after is drawn unclipped";
}

// After the clip the canvas's own limit holds again: the reference column for a canvas that
// does not cover the screen, nothing for one that does.
TEST(ClipRect, EndingRestoresTheCanvasClip) {
    const struct {
        const char* name;
        bool expand;
        std::uint32_t margin;
    } cases[] = {{"column canvas", false, BLACK}, {"screen canvas", true, GREEN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipScene scene(720, c.expand);
        const int y = static_cast<int>(CanvasScaler::Current().CanvasToPixel({0, 250}).y);
        EXPECT_EQ(scene.headless.Pixel(360, y), GREEN);
        EXPECT_EQ(scene.headless.Pixel(40, y), c.margin);
        EXPECT_EQ(scene.At({240, 400}), RED);
        EXPECT_EQ(scene.At({240, 470}), BLACK);
    }
}

// A scroll moves the content under a viewport that stays put; an empty viewport shows none.
TEST(ClipRect, FollowsTheContentAndAnEmptyViewportShowsNothing) {
    {
        ClipScene scene(480, true);
        scene.content->rectTransform()->SetAnchoredPosition({0, 340});
        SceneDrawer::Draw(scene.headless.renderer(), Color::Black());
        EXPECT_EQ(scene.At({240, 420}), BLACK) << "the sheet moved on, the viewport did not";
        EXPECT_EQ(scene.At({240, 380}), BLACK) << "the sheet's bottom edge passed above";
        scene.content->rectTransform()->SetAnchoredPosition({0, 200});
        SceneDrawer::Draw(scene.headless.renderer(), Color::Black());
        EXPECT_EQ(scene.At({240, 380}), RED);
        EXPECT_EQ(scene.At({240, 520}), BLACK);
    }
    ClipScene empty(480, true, {0, 0});
    EXPECT_EQ(empty.At({240, 400}), BLACK);
    EXPECT_EQ(empty.At({10, 250}), GREEN);
}

}  // namespace
}  // namespace platform
