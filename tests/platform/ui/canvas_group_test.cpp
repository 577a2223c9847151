/*
 * Checks how nested CanvasGroups affect the objects below them in drawing, hit testing and event
 * delivery. Tree supplies two groups, one inside the other, above an image and a label. The tests
 * set alpha, blocksRaycasts or interactable on a group, then look at the result through draw
 * colours, rendered pixels, the state dump or the event system. A recurring rule is that a
 * disabled group has no effect, whatever its settings.
 */
#include "platform/ui/canvas_group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/scene_drawer.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_state.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using ui_test::MakeBox;
using ui_test::MakeCanvas;

// A popup-like tree: Canvas / Outer (group) / Inner (group) / Face (white image, label).
struct Tree {
    // The initialisers depend on one another, so their order matters. Face spans x 140 to 340 and
    // y 300 to 500, and Label starts above it at y 500, so the canvas centre used for taps hits
    // Face and not the label.
    GameObject* root = MakeCanvas("Canvas");
    GameObject* outer = MakeBox("Outer", root, {0, 0}, {300, 300});
    GameObject* inner = MakeBox("Inner", outer, {0, 0}, {300, 300});
    GameObject* face = MakeBox("Face", inner, {0, 0}, {200, 200});
    GameObject* label = MakeBox("Label", inner, {0, 120}, {200, 40});
    CanvasGroup* outerGroup = outer->AddComponent<CanvasGroup>();
    CanvasGroup* innerGroup = inner->AddComponent<CanvasGroup>();
    Image* image = face->AddComponent<Image>();
    Text* text = label->AddComponent<Text>();

    Tree() { text->SetText("Hi"); }
};

TEST(CanvasGroup, AlphaIsTheProductOfTheEnabledGroupsAbove) {
    struct Case {
        const char* name;
        float outer, inner;
        bool innerEnabled;
        float expected;
    };
    // In the last row the inner 0.1 is left out of the product, giving 0.5 and not 0.05.
    const Case cases[] = {
        {"opaque", 1.0f, 1.0f, true, 1.0f},
        {"nested halves", 0.5f, 0.5f, true, 0.25f},
        {"outer hidden", 0.0f, 1.0f, true, 0.0f},
        {"disabled inner group counts for nothing", 0.5f, 0.1f, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::UiFixture ui;
        Tree tree;
        tree.outerGroup->SetAlpha(c.outer);
        tree.innerGroup->SetAlpha(c.inner);
        tree.innerGroup->SetEnabled(c.innerEnabled);
        EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(*tree.face), c.expected);
        // The image and the text have to agree with AlphaOf, since both are white and opaque on
        // their own.
        EXPECT_FLOAT_EQ(tree.image->drawColor().a, c.expected);
        EXPECT_FLOAT_EQ(tree.text->drawColor().a, c.expected);
        // Outside the groups nothing changes.
        EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(*tree.root), 1.0f);
    }
}

TEST(CanvasGroup, AlphaIsClampedAndNanHides) {
    struct Case {
        float in, out;
    };
    // NaN fails every ordering comparison, so a plain clamp could let it through; here it has to
    // end up as 0.
    const Case cases[] = {
        {0.3f, 0.3f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    ui_test::UiFixture ui;
    Tree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // One tree serves all the rows because each call replaces the alpha before it.
        tree.outerGroup->SetAlpha(c.in);
        EXPECT_FLOAT_EQ(tree.outerGroup->alpha(), c.out);
    }
}

TEST(CanvasGroup, FadesWhatIsDrawnBelowIt) {
    struct Case {
        const char* name;
        float outer, inner, imageAlpha;
        int expected;  // grey level of a white image over black
    };
    // Over black the grey level is the combined alpha times 255: 0.5 gives 127.5 and 0.25 gives
    // 63.75. The tolerance of 2 below absorbs rounding in the blend.
    const Case cases[] = {
        {"opaque", 1.0f, 1.0f, 1.0f, 255},
        {"half", 0.5f, 1.0f, 1.0f, 128},
        {"groups and the image's own alpha multiply", 0.5f, 0.5f, 1.0f, 64},
        {"with the image's alpha", 1.0f, 0.5f, 0.5f, 64},
        {"hidden", 0.0f, 1.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::Headless headless{480, 800};
        ui_test::UiFixture ui;
        Tree tree;
        tree.outerGroup->SetAlpha(c.outer);
        tree.innerGroup->SetAlpha(c.inner);
        tree.image->SetColor({1, 1, 1, c.imageAlpha});
        SceneDrawer::Draw(headless.renderer(), Color::Black());
        std::uint32_t pixel = headless.PixelAtCanvas({240, 400});
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), c.expected, 2);
        // Two colour channels match, so the fade did not shift the white towards a hue.
        EXPECT_EQ((pixel >> 16) & 0xFF, pixel & 0xFF);
    }
}

TEST(CanvasGroup, TheStateDumpShowsTheFadedColour) {
    ui_test::UiFixture ui;
    Tree tree;
    tree.image->SetColor({1, 0.5f, 0, 0.5f});
    tree.outerGroup->SetAlpha(0.5f);
    // The dump reports the colour as drawn: the image's own 0.5 times the group's 0.5. These
    // fractions are exact in binary, so the JSON can be compared without a tolerance.
    EXPECT_EQ(UiState::Describe(*tree.face)["colour"], nlohmann::json({1, 0.5, 0, 0.25}));
    EXPECT_EQ(UiState::Describe(*tree.label)["colour"], nlohmann::json({1, 1, 1, 0.5}));
}

TEST(CanvasGroup, AGroupThatDoesNotBlockRaycastsLetsThePointerThrough) {
    ui_test::UiFixture ui;
    GameObject* root = MakeCanvas("Canvas");
    MakeBox("Below", root, {0, 0}, {400, 400})->AddComponent<Image>();
    Tree tree;  // a second canvas, later in the hierarchy, so drawn on top
    EXPECT_EQ(EventSystem::Raycast({240, 400}), tree.face);
    // Switching the inner group lets the pointer past everything in it, down to the other canvas.
    tree.innerGroup->SetBlocksRaycasts(false);
    EXPECT_EQ(EventSystem::Raycast({240, 400})->name(), "Below");
    // A disabled group does nothing, whatever it says.
    tree.innerGroup->SetEnabled(false);
    EXPECT_EQ(EventSystem::Raycast({240, 400}), tree.face);
}

// A dialog fading out: it still covers what lies under it, but none of its buttons reacts,
// including one pressed before the group was switched off.
TEST(CanvasGroup, AGroupThatIsNotInteractableCatchesThePointerAndGivesNoEvents) {
    ui_test::UiFixture ui;
    GameObject* root = MakeCanvas("Canvas");
    GameObject* below = MakeBox("Below", root, {0, 0}, {400, 400});
    below->AddComponent<Image>();
    int belowClicks = 0, faceClicks = 0;
    below->AddComponent<Button>()->onClick.AddListener([&] { ++belowClicks; });
    Tree tree;
    tree.face->AddComponent<Button>()->onClick.AddListener([&] { ++faceClicks; });
    const Vector2 centre{240, 400};

    // Set on the outer group, so the button is reached through the inner one, which is still
    // interactable.
    tree.outerGroup->SetInteractable(false);
    ui_test::Tap(centre);
    EXPECT_EQ(faceClicks, 0);
    EXPECT_EQ(belowClicks, 0) << "the group still covers what lies under it";
    EXPECT_EQ(EventSystem::Raycast(centre), tree.face);
    EXPECT_EQ(EventSystem::HandlerObjectAt(centre), nullptr) << "the driver's taps fail too";
    EXPECT_FALSE(CanvasGroup::InteractableAt(*tree.face));
    // Canvas is above the group, so the flag does not affect it: it works downwards only.
    EXPECT_TRUE(CanvasGroup::InteractableAt(*tree.root));

    tree.outerGroup->SetInteractable(true);
    ui_test::Pointer(PointerPhase::Down, centre);
    // The group goes off between press and release, so the check for interactable must also be
    // made after the press.
    tree.innerGroup->SetInteractable(false);
    ui_test::Pointer(PointerPhase::Up, centre);
    EXPECT_EQ(faceClicks, 0) << "a press from before does not click";

    // A disabled group does nothing, whatever it says.
    tree.innerGroup->SetEnabled(false);
    // The inner group still says not interactable, but it is disabled, so this tap clicks. A total
    // of 1 also shows that the earlier press did not click late.
    ui_test::Tap(centre);
    EXPECT_EQ(faceClicks, 1);
    EXPECT_EQ(belowClicks, 0);
}

}  // namespace
}  // namespace platform
