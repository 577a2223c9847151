/*
 * Renders small scenes into a headless output and reads pixels back to check what is drawn, in
 * which order and at what size. WorldFixture supplies the renderer, a scene, and helpers that
 * place solid sprites and canvases around the centre at (240, 400). The camera tests mostly skip
 * drawing and measure the mesh that a sprite builds. Others count draw calls or decoded images, to
 * show that hidden content costs no work.
 */
#include "platform/ui/scene_drawer.h"

#include <gtest/gtest.h>

#include "platform/core/resources.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_renderer.h"
#include "platform/ui/ui_mesh.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using ui_test::MakeBox;
using ui_test::MakeCanvas;

// Packed as 0xRRGGBB, the form in which pixels are read back, so they compare directly.
constexpr std::uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, WHITE = 0xFFFFFF;

struct WorldFixture {
    // Declared before the scene fixture, so the renderer is created first and outlives it.
    ui_test::Headless headless{480, 800};
    ui_test::UiFixture ui;

    SpritePtr Solid(std::uint32_t rgb, int size = 100) {
        return ui_test::MakeSprite(headless.Stripes(size, size, {rgb}), "solid");
    }
    SpriteRenderer* MakeSprite(std::string name, Vector3 position, std::uint32_t rgb, int order,
                               GameObject* parent = nullptr) {
        GameObject* object = GameObject::Create(std::move(name), parent);
        object->transform().SetLocalPosition(position);
        auto* sprite = object->AddComponent<SpriteRenderer>();
        sprite->SetSprite(Solid(rgb));
        sprite->SetSortingOrder(order);
        return sprite;
    }
    // The box is centred on its canvas: 50 x 50 covers 25 units to each side of (240, 400).
    Canvas* MakeCanvasWith(std::string name, int order, Vector2 size, Color colour) {
        GameObject* root = MakeCanvas(std::move(name), order);
        MakeBox("Box", root, {0, 0}, size)->AddComponent<Image>()->SetColor(colour);
        return root->GetComponent<Canvas>();
    }
    // Clears to black, a colour no helper is given here, so a black pixel means that nothing was
    // drawn there.
    void Draw() { SceneDrawer::Draw(headless.renderer(), Color::Black()); }
    std::uint32_t At(Vector2 canvas) { return headless.PixelAtCanvas(canvas); }
};

TEST(SceneDrawer, InterleavesWorldSpritesAndCanvasesBySortingOrder) {
    struct Case {
        const char* name;
        int backOrder, spriteOrder, frontOrder;
        // The sprite reaches 50 units from the centre and the front box 25, so a point 40 units
        // off sees the sprite or the back canvas but never the front box.
        std::uint32_t centre, ring;  // at the centre (all three overlap), 40 units off it
    };
    const Case cases[] = {
        {"sprite between the canvases", 0, 5, 10, BLUE, GREEN},
        {"sprite above both", 0, 20, 10, GREEN, GREEN},
        {"sprite below both", 3, -1, 10, BLUE, RED},
        {"order beats hierarchy", 10, 5, 0, RED, RED},
        {"equal order: the sprite goes under the canvas", 0, 10, 10, BLUE, GREEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldFixture f;
        f.MakeCanvasWith("Back", c.backOrder, {480, 800}, Color::FromRgb(255, 0, 0));
        f.MakeSprite("Piece", {0, 0, 0}, GREEN, c.spriteOrder);
        f.MakeCanvasWith("Front", c.frontOrder, {50, 50}, Color::FromRgb(0, 0, 255));
        f.Draw();
        EXPECT_EQ(f.At({240, 400}), c.centre);
        EXPECT_EQ(f.At({280, 400}), c.ring);
        // Far from both the sprite and the front box, the back canvas shows whatever the order.
        EXPECT_EQ(f.At({20, 20}), RED);
    }
}

TEST(SceneDrawer, SpritesOfEqualOrderKeepHierarchyOrder) {
    WorldFixture f;
    SpriteRenderer* first = f.MakeSprite("First", {0, 0, 0}, RED, 0);
    f.MakeSprite("Second", {0, 0, 0}, GREEN, 0);
    f.Draw();
    EXPECT_EQ(f.At({240, 400}), GREEN);
    // Among equal orders the later sibling is drawn on top, so moving the first sprite to the end
    // swaps the result without touching its sorting order.
    first->gameObject().SetAsLastSibling();
    f.Draw();
    EXPECT_EQ(f.At({240, 400}), RED);
    first->SetEnabled(false);
    f.Draw();
    EXPECT_EQ(f.At({240, 400}), GREEN);
}

// Two different switches are covered: the sprite's whole object is inactive, while the canvas has
// just its component disabled.
TEST(SceneDrawer, InactiveAndDisabledThingsAreNotDrawn) {
    WorldFixture f;
    Canvas* canvas = f.MakeCanvasWith("Hud", 0, {480, 800}, Color::FromRgb(255, 0, 0));
    SpriteRenderer* sprite = f.MakeSprite("Piece", {0, 0, 0}, GREEN, 5);
    sprite->gameObject().SetActive(false);
    canvas->SetEnabled(false);
    f.Draw();
    EXPECT_EQ(f.At({240, 400}), 0x000000u);
}

TEST(SceneDrawer, FlipXMirrorsTheSprite) {
    WorldFixture f;
    SpriteRenderer* sprite = f.MakeSprite("Piece", {0, 0, 0}, RED, 0);
    sprite->SetSprite(ui_test::MakeSprite(f.headless.Stripes(100, 100, {RED, GREEN}), "halves"));
    f.Draw();
    // The samples lie 25 units to either side of the centre, one in the middle of each half.
    EXPECT_EQ(f.At({215, 400}), RED);
    EXPECT_EQ(f.At({265, 400}), GREEN);
    sprite->SetFlipX(true);
    f.Draw();
    EXPECT_EQ(f.At({215, 400}), GREEN);
    EXPECT_EQ(f.At({265, 400}), RED);
}

struct DepthCase {
    float z;
    float y;     // projected centre on the canvas
    float size;  // drawn size in canvas units
};

// Size and distance from the vanishing point both scale by f / (f + z). With f = 500 and z = 500
// that is one half: the 300 units below y 700 become 150, giving y 550, and the 100 unit sprite is
// drawn 50 wide.
TEST(Camera, DepthShrinksSpritesAndRaisesThemTowardTheVanishingPoint) {
    WorldFixture f;
    Camera& camera = Camera::Main();
    camera.SetFocalLength(500);
    camera.SetProjectionCentre({240, 700});
    // The rail: slot i at z = 100 i, 300 units below the vanishing point.
    const DepthCase cases[] = {
        {0, 400, 100},
        {100, 700 - 300 * 500 / 600.0f, 100 * 500 / 600.0f},
        {500, 550, 50},
        {900, 700 - 300 * 500 / 1400.0f, 100 * 500 / 1400.0f},
    };
    // Start values that the first case passes whatever it measures; from then on each slot must be
    // higher and smaller than the one before.
    float previousY = 0, previousSize = 1e9f;
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.z);
        SpriteRenderer* sprite = f.MakeSprite("Slot", {0, -300, c.z}, WHITE, 0);
        Vector2 at = sprite->ProjectedPosition(camera);
        EXPECT_NEAR(at.x, 240, 1e-3);
        EXPECT_NEAR(at.y, c.y, 1e-3);
        UiMesh mesh;
        sprite->BuildMesh(mesh, CanvasScaler::Current(), camera);
        ASSERT_EQ(mesh.vertices().size(), 4u);
        // Vertices 0 and 2 are opposite corners of the quad, so their x difference is the drawn
        // width.
        float width = mesh.vertices()[2].position.x - mesh.vertices()[0].position.x;
        EXPECT_NEAR(width, c.size, 1e-3);
        EXPECT_GT(at.y, previousY);
        EXPECT_LT(width, previousSize);
        previousY = at.y, previousSize = width;
        GameObject::Destroy(&sprite->gameObject());
        platform::testing::StepFrame();
    }
}

// Counts the calls the drawer makes to it.
class CountingGraphic : public Graphic {
public:
    int draws = 0;
    void Draw(Renderer&, const CanvasScaler&) override { ++draws; }
};

TEST(SceneDrawer, ASubtreeFadedOutByItsGroupIsNotWalked) {
    struct Case {
        float alpha;
        bool groupEnabled;
        int draws;
    };
    // A group at alpha 0 stops the walk, half alpha does not, and a disabled group has no say, so
    // its alpha of 0 is ignored.
    const Case cases[] = {{0.0f, true, 0}, {0.5f, true, 1}, {0.0f, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "alpha " << c.alpha << ", group " << (c.groupEnabled ? "on" : "off"));
        WorldFixture f;
        GameObject* root = MakeCanvas("Canvas");
        GameObject* group = MakeBox("Group", root, {0, 0}, {100, 100});
        auto* fade = group->AddComponent<CanvasGroup>();
        fade->SetAlpha(c.alpha);
        fade->SetEnabled(c.groupEnabled);
        auto* leaf = MakeBox("Leaf", group, {0, 0}, {50, 50})->AddComponent<CountingGraphic>();
        f.Draw();
        EXPECT_EQ(leaf->draws, c.draws);
    }
}

TEST(SceneDrawer, SpritesAreDecodedAtTheDensityTheOutputNeeds) {
    struct Case {
        int width, height, density;
    };
    // The expected density is the smaller of width / 480 and height / 800, rounded up. For 1000 x
    // 800 that is min(2.08, 1) = 1; for 1000 x 1700 it is min(2.08, 2.13) = 2.08, which gives 3.
    const Case cases[] = {{480, 800, 1},  {1000, 800, 1},  {600, 1000, 2},
                          {960, 1600, 2}, {1000, 1700, 3}, {1440, 2400, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        ui_test::Headless headless(c.width, c.height);
        ui_test::UiFixture ui;
        SceneDrawer::Draw(headless.renderer(), Color::Black());
        EXPECT_EQ(headless.renderer().spriteDensity(), c.density);
    }
}

// A popup built hidden at start-up costs no decoding until it is first shown.
TEST(SceneDrawer, AHiddenImageDecodesNothingUntilItIsShown) {
    WorldFixture f;
    // The resource root is global, so it is remembered here and put back at the end for the tests
    // that follow.
    const std::string previousRoot = Resources::Root();
    Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    GameObject* root = MakeCanvas("Canvas");
    GameObject* popup = MakeBox("Popup", root, {0, 0}, {400, 220});
    popup->SetActive(false);
    Image* art = Image::CreateDecoration("Art", popup, "tutorial_sort");
    ASSERT_NE(art->sprite(), nullptr);
    // The size is known while the image is still hidden, and the check after the next draw shows
    // that finding it out decoded nothing.
    EXPECT_EQ(art->sprite()->size().x, 400.0f);
    SpriteLibrary& library = f.headless.renderer().sprites();
    f.Draw();
    EXPECT_EQ(library.decodedCount(), 0u);
    popup->SetActive(true);
    f.Draw();
    EXPECT_EQ(library.decodedCount(), 1u);
    EXPECT_NE(f.At({240, 400}), 0x000000u);
    library.Forget();
    Resources::SetRoot(previousRoot);
}

TEST(Camera, ScaleOfTheObjectAndItsParentsMultipliesTheDrawnSize) {
    WorldFixture f;
    GameObject* rail = GameObject::Create("Rail");
    rail->transform().SetLocalScale(0.5f);
    SpriteRenderer* sprite = f.MakeSprite("Piece", {0, 0, 500}, WHITE, 0, rail);
    sprite->transform().SetLocalScale(2.0f);
    // Replaces the position given above. The rail halves 1000 to a world depth of 500, and the
    // scales multiply to 0.5 * 2 = 1, so the drawn width is 100 * 500 / (500 + 500) = 50.
    sprite->transform().SetLocalPosition({0, 0, 1000});  // 500 in the world, through the rail
    UiMesh mesh;
    sprite->BuildMesh(mesh, CanvasScaler::Current(), Camera::Main());
    ASSERT_EQ(mesh.vertices().size(), 4u);
    EXPECT_NEAR(mesh.vertices()[2].position.x - mesh.vertices()[0].position.x, 50, 1e-3);
}

TEST(Camera, NothingBehindTheCameraIsDrawn) {
    WorldFixture f;
    // With a focal length of 500 the eye is at z = -500, where f + z reaches zero. At -600 the
    // sprite is behind it and the scale would turn negative, so the mesh must stay without
    // indices.
    SpriteRenderer* sprite = f.MakeSprite("Behind", {0, 0, -600}, WHITE, 0);
    UiMesh mesh;
    sprite->BuildMesh(mesh, CanvasScaler::Current(), Camera::Main());
    EXPECT_TRUE(mesh.indices().empty());
}

}  // namespace
}  // namespace platform
