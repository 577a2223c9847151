/*
 * Builds a small scene of canvas elements and one world sprite, and compares the JSON that
 * describes each object with what is expected. The input key is the subtle part: it depends on
 * what a tap at the object's centre would reach, and so on the objects above, below and inside it.
 * Canvas positions are offsets from the centre at 240, 400, which is how the expected positions
 * are worked out.
 */
#include "platform/ui/ui_state.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_renderer.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using nlohmann::json;
using ui_test::MakeBox;
using ui_test::MakeCanvas;

SpritePtr NamedSprite(std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->unitSize = {30, 30};
    return sprite;
}

// The members are created in declaration order, which matters because children need their parent
// first and later siblings are drawn on top.
struct Scene {
    GameObject* root = MakeCanvas("Canvas");
    GameObject* gauge = MakeBox("TimeGauge", root, {0, 300}, {200, 20});
    GameObject* button = MakeBox("PlayBtn", root, {0, 0}, {120, 88});
    GameObject* label = MakeBox("Label", button, {0, 0}, {100, 40});
    GameObject* cover = MakeBox("Cover", root, {0, -200}, {200, 200});
    GameObject* covered = MakeBox("CoveredBtn", root, {0, -200}, {100, 100});
    // Has no canvas above it, so it is described as a world object and gets no input key.
    GameObject* piece = GameObject::Create("Piece");

    Scene() {
        auto* image = gauge->AddComponent<Image>();
        image->SetSprite(NamedSprite("gauge_bar"));
        image->SetType(Image::Type::Filled);
        image->SetFillAmount(0.25f);
        button->AddComponent<Image>()->SetColor({1, 0.5f, 0, 1});
        button->AddComponent<Button>();
        label->AddComponent<Text>()->SetText("Play");
        covered->AddComponent<Image>();
        covered->AddComponent<Button>();
        cover->AddComponent<Image>();
        // Created before the covered button, the cover would lie beneath it; as last sibling it
        // lies on top and takes the tap.
        cover->SetAsLastSibling();
        // World units come out at half a canvas unit here: y -300 is 150 below the centre, 400 -
        // 150 = 250.
        piece->transform().SetLocalPosition({0, -300, 500});
        piece->AddComponent<SpriteRenderer>()->SetSprite(NamedSprite("bread_1"));
    }
};

TEST(UiState, DescribesEachKindWithTheKeysThatApply) {
    ui_test::UiFixture ui;
    Scene scene;
    struct Case {
        const char* name;
        GameObject* object;
        json expected;
    };
    const Case cases[] = {
        {"canvas", scene.root, {{"kind", "Canvas"}, {"position", {240, 400}}, {"input", true}}},
        {"filled image",
         scene.gauge,
         {{"kind", "Image"},
          {"sprite", "gauge_bar"},
          {"colour", {1, 1, 1, 1}},
          {"fill", 0.25},
          {"position", {240, 700}},
          {"input", false}}},
        {"button",
         scene.button,
         {{"kind", "Button"},
          {"colour", {1, 0.5, 0, 1}},
          {"position", {240, 400}},
          {"input", true}}},
        // Its tap reaches the button, a parent, not a handler of its own.
        {"label on a button",
         scene.label,
         {{"kind", "Text"},
          {"text", "Play"},
          {"colour", {1, 1, 1, 1}},
          {"position", {240, 400}},
          {"input", false}}},
        {"covered button",
         scene.covered,
         {{"kind", "Button"},
          {"colour", {1, 1, 1, 1}},
          {"position", {240, 200}},
          {"input", false}}},
        {"world sprite",
         scene.piece,
         {{"kind", "SpriteRenderer"},
          {"sprite", "bread_1"},
          {"colour", {1, 1, 1, 1}},
          {"position", {240, 250}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole object is compared, so a key that doesn't apply fails the test just as a
        // missing one does. Whole numbers match floats of the same value, so 240 equals 240.0.
        EXPECT_EQ(UiState::Describe(*c.object), c.expected) << UiState::Describe(*c.object).dump();
    }
}

TEST(UiState, InputFollowsWhatATapWouldReach) {
    ui_test::UiFixture ui;
    Scene scene;
    auto input = [](GameObject* object) { return UiState::Describe(*object)["input"]; };
    EXPECT_EQ(input(scene.button), true);
    // A container whose centre holds the button takes input through it.
    EXPECT_EQ(input(scene.root), true);
    scene.button->GetComponent<Button>()->SetInteractable(false);
    // The button still lies under the tap but no longer accepts it, and the canvas loses its input
    // too, having had it only through the button.
    EXPECT_EQ(input(scene.button), false);
    EXPECT_EQ(input(scene.root), false);
    // Switched back on first, so that the cover alone can explain the last result. At the centre
    // its 200 x 200 hides the whole 120 x 88 button.
    scene.button->GetComponent<Button>()->SetInteractable(true);
    scene.cover->rectTransform()->SetAnchoredPosition({0, 0});
    EXPECT_EQ(input(scene.button), false);
}

}  // namespace
}  // namespace platform
