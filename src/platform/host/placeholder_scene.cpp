/*
 * Builds a small UI tree on each call: a canvas as the root and, under it, a stretched cream
 * background and two brown labels. No pointer to the tree is kept or returned.
 */
#include "platform/host/placeholder_scene.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

constexpr Color CREAM = Color::FromRgb(0xFF, 0xF4, 0xDC);
constexpr Color BROWN = Color::FromRgb(0x47, 0x2E, 0x1B);

// The box is 440 wide and twice the font size high, so the title at 56 gets 112 and the subtitle
// at 24 gets 48.
Text* AddLabel(GameObject* parent, const char* name, const char* text, float y, float size) {
    GameObject* object = GameObject::CreateUI(name, parent);
    object->rectTransform()->SetSizeDelta({440, size * 2});
    object->rectTransform()->SetAnchoredPosition({0, y});
    auto* label = object->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetBold(true);
    label->SetColor(BROWN);
    return label;
}

}  // namespace

void ShowPlaceholderScene() {
    GameObject* root = GameObject::CreateUI("Canvas");
    root->AddComponent<Canvas>();
    GameObject* background = GameObject::CreateUI("Background", root);
    background->rectTransform()->Stretch();
    background->AddComponent<Image>()->SetColor(CREAM);
    AddLabel(root, "TitleText", "Morvale", 60, 56);
    AddLabel(root, "SubtitleText", "빵 분류 · パン · 面包 · ขนมปัง", -20, 24);
}

}  // namespace platform
