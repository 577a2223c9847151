/*
 * Builds the small UI objects that ad screens are assembled from. Box makes a placed, sized
 * object, and Picture, Label, CloseButton, Pill and Character add their components or children to
 * one; Fill stretches over its parent instead. SetSpriteOr supplies the art or a flat colour, and
 * Label leaves its final font size to an AdLabelFit. The functions hold no state, so callers keep
 * whatever pointers they need later.
 */
#include "platform/services/ads/ad_widgets.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/render/sprite_library.h"
#include "platform/services/ads/ad_label_fit.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

constexpr float OUTLINE = 2.5f;
constexpr float CLOSE_HIT = 88.0f;
constexpr float CLOSE_ICON = 64.0f;
// The pill's raised face sits 4 units above the sprite's middle; captions keep 24 from its ends.
constexpr float CAPTION_RAISE = 4.0f;
constexpr float CAPTION_INSET = 24.0f;
constexpr float CAPTION_FONT = 26.0f;
// Captions and labels are not shrunk below this, unless they were asked for smaller to begin with.
constexpr float MIN_FONT = 11.0f;

}  // namespace

GameObject* AdWidgets::Box(std::string name, GameObject* parent, Vector2 centre, Vector2 size) {
    GameObject* object = GameObject::CreateUI(std::move(name), parent);
    object->rectTransform()->SetAnchoredPosition(centre);
    object->rectTransform()->SetSizeDelta(size);
    return object;
}

GameObject* AdWidgets::Fill(std::string name, GameObject* parent) {
    GameObject* object = GameObject::CreateUI(std::move(name), parent);
    object->rectTransform()->Stretch();
    return object;
}

void AdWidgets::SetSpriteOr(Image& image, const std::string& sprite, Color fallback) {
    SpritePtr found = SpriteLibrary::Get(sprite);
    // The fallback is applied only when the sprite is missing; a found sprite keeps the colour the
    // image already had.
    if (found == nullptr)
        image.SetColor(fallback);
    image.SetSprite(std::move(found));
}

Image* AdWidgets::Picture(std::string name, GameObject* parent, const std::string& sprite,
                          Vector2 centre, Vector2 size, Color fallback) {
    GameObject* object = Box(std::move(name), parent, centre, size);
    auto* image = object->AddComponent<Image>();
    image->SetRaycastTarget(false);
    SetSpriteOr(*image, sprite, fallback);
    return image;
}

Text* AdWidgets::Label(std::string name, GameObject* parent, Vector2 centre, Vector2 size,
                       float fontSize, Color colour, bool wrap) {
    GameObject* object = Box(std::move(name), parent, centre, size);
    auto* label = object->AddComponent<Text>();
    label->SetFontSize(fontSize);
    label->SetColor(colour);
    label->SetBold(true);
    label->SetWrap(wrap);
    label->SetRaycastTarget(false);
    // Brown text gets no outline, since the outline is brown itself.
    if (!(colour == BROWN)) {
        label->SetOutlineColor(BROWN);
        label->SetOutlineWidth(OUTLINE);
    }
    auto* fit = object->AddComponent<AdLabelFit>();
    fit->maxFontSize = fontSize;
    // Keeps the minimum from exceeding the maximum: a label asked for at 9 gets 9 for both and
    // never shrinks, while one at 18 may go down to 11.
    fit->minFontSize = std::min(fontSize, MIN_FONT);
    return label;
}

Button* AdWidgets::CloseButton(GameObject* parent, Vector2 centre, std::function<void()> click) {
    GameObject* object = Box("Close", parent, centre, {CLOSE_HIT, CLOSE_HIT});
    // An invisible hit area larger than the picture, for thumbs.
    object->AddComponent<Image>()->SetColor(Color::Clear());
    Image* icon =
        Picture("Icon", object, "btn_close", {0, 0}, {CLOSE_ICON, CLOSE_ICON}, STRAWBERRY);
    auto* button = object->AddComponent<Button>();
    // The button's target graphic is the visible icon, not the transparent hit area on its own
    // object.
    button->SetTargetGraphic(icon);
    button->onClick.AddListener(std::move(click));
    return button;
}

Button* AdWidgets::Pill(std::string name, GameObject* parent, Vector2 centre, Vector2 size,
                        const std::string& caption, std::function<void()> click) {
    GameObject* object = Box(std::move(name), parent, centre, size);
    auto* face = object->AddComponent<Image>();
    // Sliced, so pills of different sizes can share one sprite.
    face->SetType(Image::Type::Sliced);
    SetSpriteOr(*face, "btn_green", MINT);
    auto* button = object->AddComponent<Button>();
    button->SetTargetGraphic(face);
    button->onClick.AddListener(std::move(click));
    // The caption loses 24 units at each end, so a pill 200 wide leaves it 152. Longer text is
    // shrunk by the label's fit.
    Text* label = Label("Caption", object, {0, CAPTION_RAISE},
                        {size.x - 2.0f * CAPTION_INSET, 56.0f}, CAPTION_FONT, Color::White());
    label->SetText(caption);
    return button;
}

GameObject* AdWidgets::Character(std::string name, GameObject* parent, const std::string& cast,
                                 Vector2 centre, float size) {
    GameObject* character = Box(std::move(name), parent, centre, {size, size});
    // The arms are added before the body so that they lie under it. Their names, Arm1 to Arm4, are
    // what SetArmFrame looks up, and the sprite names count from 1 as well.
    for (int frame = 1; frame <= ARM_FRAMES; ++frame) {
        Image* arm =
            Picture("Arm" + std::to_string(frame), character,
                    cast + "_arm_" + std::to_string(frame), {0, 0}, {size, size}, Color::Clear());
        arm->SetEnabled(frame == 1);
    }
    Picture("Body", character, cast + "_base", {0, 0}, {size, size}, DOUGH);
    return character;
}

void AdWidgets::SetArmFrame(GameObject& character, int frame) {
    // The second modulo brings negative frames into range: -1 gives -1, then 3, which shows Arm4;
    // 5 gives 1, which shows Arm2.
    const int shown = ((frame % ARM_FRAMES) + ARM_FRAMES) % ARM_FRAMES;
    for (int i = 0; i < ARM_FRAMES; ++i) {
        if (GameObject* arm = character.FindChild("Arm" + std::to_string(i + 1)))
            arm->GetComponent<Image>()->SetEnabled(i == shown);
    }
}

}  // namespace platform
