/*
 * Tests the geometry and the drawn pixels of Image. Some tests call BuildMesh and inspect the
 * vertices or indices; others draw the scene through SceneDrawer into a headless renderer and read
 * single pixels, which also covers textures, parent transforms and clipping. DrawFixture supplies
 * a 480 x 800 output, where one canvas unit is one pixel, and the last two tests set up a wide
 * window of their own. Canvas points have y up, mesh positions and Pixel coordinates have y down.
 */
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/scene_drawer.h"
#include "platform/ui/ui_mesh.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using ui_test::MakeBox;
using ui_test::MakeCanvas;

constexpr std::uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF;
// Must be the same colour as CLEAR_COLOR: scenes are cleared with one and pixels compared with the
// other.
constexpr std::uint32_t CLEAR = 0x102030;
constexpr Color CLEAR_COLOR = Color::FromRgb(0x10, 0x20, 0x30);

struct Bounds {
    float left, top, right, bottom;
};

// Starts inside out at plus and minus 1e9, so the first vertex sets all four sides; a mesh without
// vertices comes back inverted.
Bounds VertexBounds(const UiMesh& mesh) {
    Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vertex& v : mesh.vertices()) {
        b.left = std::min(b.left, v.position.x);
        b.right = std::max(b.right, v.position.x);
        b.top = std::min(b.top, v.position.y);
        b.bottom = std::max(b.bottom, v.position.y);
    }
    return b;
}

// Images are drawn through the whole scene, as a frame draws them.
struct DrawFixture {
    // Members are built in this order, so the renderer and the UI fixture exist before MakeCanvas
    // runs, and the UI is torn down before the renderer.
    ui_test::Headless headless{480, 800};
    ui_test::UiFixture ui;
    GameObject* root = MakeCanvas("Canvas");

    Image* MakeImage(Vector2 offset, Vector2 size, SpritePtr sprite = nullptr) {
        GameObject* object = MakeBox("Image", root, offset, size);
        auto* image = object->AddComponent<Image>();
        image->SetSprite(std::move(sprite));
        return image;
    }
    std::uint32_t At(Vector2 canvas) { return headless.PixelAtCanvas(canvas); }
    void Draw() { SceneDrawer::Draw(headless.renderer(), CLEAR_COLOR); }
};

struct FillCase {
    const char* name;
    Image::FillMethod method;
    Image::FillOrigin origin;
    float amount;
    Bounds pixels;  // of the drawn geometry, in a 200 x 100 image at the canvas centre
};

TEST(Image, LinearFillsCutTheRectangle) {
    using M = Image::FillMethod;
    using O = Image::FillOrigin;
    // The whole image covers x 140 to 340 and y 350 to 450. A quarter from the left keeps 200 *
    // 0.25 = 50 px and ends at 190; half from the bottom keeps the larger y values, 400 to 450. An
    // amount of 3 counts as 1.
    const FillCase cases[] = {
        {"horizontal half from the left", M::Horizontal, O::Left, 0.5f, {140, 350, 240, 450}},
        {"horizontal half from the right", M::Horizontal, O::Right, 0.5f, {240, 350, 340, 450}},
        {"horizontal quarter", M::Horizontal, O::Left, 0.25f, {140, 350, 190, 450}},
        {"vertical half from the bottom", M::Vertical, O::Bottom, 0.5f, {140, 400, 340, 450}},
        {"vertical half from the top", M::Vertical, O::Top, 0.5f, {140, 350, 340, 400}},
        {"full", M::Vertical, O::Top, 1.0f, {140, 350, 340, 450}},
        {"clamped above one", M::Horizontal, O::Left, 3.0f, {140, 350, 340, 450}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFixture f;
        Image* image = f.MakeImage({0, 0}, {200, 100});
        image->SetType(Image::Type::Filled);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        UiMesh mesh;
        image->BuildMesh(mesh, CanvasScaler::Current());
        Bounds b = VertexBounds(mesh);
        EXPECT_NEAR(b.left, c.pixels.left, 1e-3);
        EXPECT_NEAR(b.top, c.pixels.top, 1e-3);
        EXPECT_NEAR(b.right, c.pixels.right, 1e-3);
        EXPECT_NEAR(b.bottom, c.pixels.bottom, 1e-3);
    }
}

TEST(Image, EmptyFillAndTransparentImagesDrawNothing) {
    DrawFixture f;
    Image* filled = f.MakeImage({0, 0}, {200, 100});
    filled->SetType(Image::Type::Filled);
    filled->SetFillAmount(-1);
    EXPECT_EQ(filled->fillAmount(), 0.0f);
    Image* clear = f.MakeImage({0, 0}, {200, 100});
    clear->SetColor(Color::Clear());
    Image* flat = f.MakeImage({0, 0}, {0, 100});
    for (Image* image : {filled, clear, flat}) {
        UiMesh mesh;
        image->BuildMesh(mesh, CanvasScaler::Current());
        EXPECT_TRUE(mesh.indices().empty());
    }
}

// The fill crops the sprite and does not squeeze it. The image spans x 140 to 340, red up to 240
// and green beyond; filling from the right leaves green at 290, where a squeezed sprite would have
// its colour seam.
TEST(Image, HorizontalFillShowsTheMatchingHalfOfTheSprite) {
    struct Case {
        const char* name;
        Image::FillOrigin origin;
        std::uint32_t left, right;  // at a quarter and three quarters of the width
    };
    const Case cases[] = {
        {"from the left", Image::FillOrigin::Left, RED, CLEAR},
        {"from the right", Image::FillOrigin::Right, CLEAR, GREEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFixture f;
        Image* image =
            f.MakeImage({0, 0}, {200, 100},
                        ui_test::MakeSprite(f.headless.Stripes(20, 10, {RED, GREEN}), "bar"));
        image->SetType(Image::Type::Filled);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(0.5f);
        f.Draw();
        EXPECT_EQ(f.At({190, 400}), c.left);
        EXPECT_EQ(f.At({290, 400}), c.right);
    }
}

// The sweep starts at twelve o'clock. A clockwise quarter covers the upper right; three quarters
// go on through the lower right and lower left and leave the upper left bare. The samples lie 60
// units from the centre on both axes, away from the sweep's edges.
TEST(Image, RadialFillSweepsFromTheTop) {
    struct Case {
        const char* name;
        bool clockwise;
        float amount;
        bool upperRight, upperLeft, lowerLeft;
    };
    const Case cases[] = {
        {"clockwise quarter", true, 0.25f, true, false, false},
        {"counter-clockwise quarter", false, 0.25f, false, true, false},
        {"clockwise three quarters", true, 0.75f, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFixture f;
        Image* image = f.MakeImage({0, 0}, {200, 200});
        image->SetColor(Color::FromRgb(0, 0, 255));
        image->SetType(Image::Type::Filled);
        image->SetFillMethod(Image::FillMethod::Radial360);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        f.Draw();
        auto lit = [&](Vector2 p) { return f.At(p) == BLUE; };
        EXPECT_EQ(lit({300, 460}), c.upperRight);
        EXPECT_EQ(lit({180, 460}), c.upperLeft);
        EXPECT_EQ(lit({180, 340}), c.lowerLeft);
        EXPECT_FALSE(lit({300, 340}) && c.amount < 0.5f);
    }
}

// The second draw comes from the picture the renderer keeps of the stretched slices.
TEST(Image, SlicedKeepsItsBordersAtTheirSize) {
    DrawFixture f;
    // 30 px wide: 10 red, 10 green, 10 blue; borders of 10 px at 2 px per unit = 5 units.
    auto sprite = std::make_shared<Sprite>(
        *ui_test::MakeSprite(f.headless.Stripes(30, 30, {RED, GREEN, BLUE}), "panel", 2.0f));
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 5;
    // The image spans x 90 to 390. Plain stretching would make each stripe 100 units wide and x
    // 100 red, so green there shows that the left border stayed at 5 units.
    Image* image = f.MakeImage({0, 0}, {300, 60}, sprite);
    image->SetType(Image::Type::Sliced);
    for (const char* draw : {"first draw", "from the picture"}) {
        SCOPED_TRACE(draw);
        f.Draw();
        EXPECT_EQ(f.At({92, 400}), RED);     // 2 units into the 5-unit left border
        EXPECT_EQ(f.At({240, 400}), GREEN);  // the stretched middle
        EXPECT_EQ(f.At({388, 400}), BLUE);   // 2 units from the right edge
        EXPECT_EQ(f.At({100, 400}), GREEN);  // past the border already
    }
    EXPECT_EQ(f.headless.renderer().pictures().pictureCount(), 1u);
}

TEST(Image, FollowsRotationAndScaleOfItsParents) {
    DrawFixture f;
    // The group has no graphic and passes on just its transform. The bar ends up on x 220 to 260
    // and y 350 to 450, so the samples at y 460 and x 265 fall just outside.
    GameObject* group = MakeBox("Group", f.root, {0, 0}, {10, 10});
    group->transform().SetLocalRotation(90);
    group->transform().SetLocalScale(2.0f);
    GameObject* object = MakeBox("Bar", group, {0, 0}, {50, 20});
    auto* image = object->AddComponent<Image>();
    image->SetSprite(ui_test::MakeSprite(f.headless.Stripes(20, 10, {RED, GREEN}), "bar"));
    f.Draw();
    // Rotated a quarter turn counter-clockwise and doubled: 40 wide, 100 tall, red below.
    EXPECT_EQ(f.At({240, 360}), RED);
    EXPECT_EQ(f.At({240, 440}), GREEN);
    EXPECT_EQ(f.At({240, 460}), CLEAR);
    EXPECT_EQ(f.At({255, 380}), RED);  // inside the doubled width
    EXPECT_EQ(f.At({265, 380}), CLEAR);
}

TEST(Image, NegativeScaleMirrorsIt) {
    DrawFixture f;
    Image* image = f.MakeImage(
        {0, 0}, {100, 50}, ui_test::MakeSprite(f.headless.Stripes(20, 10, {RED, GREEN}), "bar"));
    // Flips about the centre pivot, so the image stays on x 190 to 290 with green now on the left.
    // The flip also reverses the winding of its triangles, which must still be drawn.
    image->transform().SetLocalScale({-1, 1, 1});
    f.Draw();
    EXPECT_EQ(f.At({215, 400}), GREEN);
    EXPECT_EQ(f.At({265, 400}), RED);
}

TEST(Image, PreserveAspectShrinksAboutThePivotAndNativeSizeTakesTheSprite) {
    DrawFixture f;
    Image* image = f.MakeImage(
        {0, 0}, {100, 100}, ui_test::MakeSprite(f.headless.Stripes(40, 20, {RED}), "wide", 2.0f));
    // The sprite is 40 x 20, twice as wide as tall, so the 100 x 100 rectangle keeps its width and
    // halves its height: 50 px centred on 400 gives a top of 375.
    image->SetPreserveAspect(true);
    UiMesh mesh;
    image->BuildMesh(mesh, CanvasScaler::Current());
    Bounds b = VertexBounds(mesh);
    EXPECT_NEAR(b.right - b.left, 100, 1e-3);
    EXPECT_NEAR(b.bottom - b.top, 50, 1e-3);
    EXPECT_NEAR(b.top, 375, 1e-3);  // centred, as the pivot is
    // The size is in units, pixels over pixels per unit: 40 / 2 by 20 / 2.
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta(), (Vector2{20, 10}));
}

TEST(Image, FlatColourWithoutSpriteAndLetterboxMarginsShowTheClearColour) {
    ui_test::Headless headless(1920, 1080);
    ui_test::UiFixture ui;
    GameObject* root = MakeCanvas("Canvas");
    GameObject* background = GameObject::CreateUI("Background", root);
    background->rectTransform()->Stretch();
    background->AddComponent<Image>()->SetColor(Color::FromRgb(255, 0, 0));
    // Sticks out of the reference area, which clips it.
    MakeBox("Wide", root, {0, 0}, {2000, 50})
        ->AddComponent<Image>()
        ->SetColor(Color::FromRgb(0, 255, 0));
    SceneDrawer::Draw(headless.renderer(), CLEAR_COLOR);
    // Scale 1.35 puts the reference column at x 636 to 1284. The green bar would be 2000 * 1.35 =
    // 2700 px wide, enough to cover the window, so the clear colour at x 100 shows the clip at
    // work; 638 and 634 straddle the left edge.
    EXPECT_EQ(headless.Pixel(960, 100), RED);
    EXPECT_EQ(headless.Pixel(960, 540), GREEN);
    EXPECT_EQ(headless.Pixel(100, 540), CLEAR);
    EXPECT_EQ(headless.Pixel(1900, 100), CLEAR);
    EXPECT_EQ(headless.Pixel(636 + 2, 100), RED);
    EXPECT_EQ(headless.Pixel(636 - 2, 100), CLEAR);
}

TEST(Image, ExpandedCanvasDrawsIntoTheMargins) {
    ui_test::Headless headless(1920, 1080);
    ui_test::UiFixture ui;
    // With the third argument true the canvas covers the visible rectangle, here about x -471 to
    // 951 in canvas units, so a stretched child reaches the window's corners and is not cut to the
    // column.
    GameObject* root = MakeCanvas("Backdrop", 0, true);
    GameObject* background = GameObject::CreateUI("Background", root);
    background->rectTransform()->Stretch();
    background->AddComponent<Image>()->SetColor(Color::FromRgb(255, 0, 0));
    SceneDrawer::Draw(headless.renderer(), CLEAR_COLOR);
    EXPECT_EQ(headless.Pixel(5, 5), RED);
    EXPECT_EQ(headless.Pixel(1914, 1074), RED);
}

}  // namespace
}  // namespace platform
