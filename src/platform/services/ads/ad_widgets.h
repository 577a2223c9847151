#pragma once

#include <functional>
#include <string>

#include "platform/core/color.h"
#include "platform/core/vector2.h"

namespace platform {

class Button;
class GameObject;
class Image;
class Text;

// The pieces the provider's screens are made of, in the game's look: pictures from the sprite
// library (a flat colour while a sprite is missing), bold labels, the round close button and
// the green pill. Positions are reference units from the parent's centre.
class AdWidgets {
public:
    static constexpr Color CREAM = Color::FromRgb(0xFF, 0xF4, 0xDC);
    static constexpr Color DOUGH = Color::FromRgb(0xF2, 0xC5, 0x7C);
    static constexpr Color BROWN = Color::FromRgb(0x47, 0x2E, 0x1B);
    static constexpr Color CHOCOLATE = Color::FromRgb(0x6B, 0x3E, 0x26);
    static constexpr Color GOLD = Color::FromRgb(0xFF, 0xC5, 0x33);
    static constexpr Color MINT = Color::FromRgb(0x4F, 0xB2, 0x77);
    static constexpr Color STRAWBERRY = Color::FromRgb(0xE8, 0x50, 0x5B);
    static constexpr Color DIM = Color::FromRgb(0x1E, 0x12, 0x09, 158);
    static constexpr Color NIGHT = Color::FromRgb(0x2B, 0x1A, 0x10);

    static GameObject* Box(std::string name, GameObject* parent, Vector2 centre, Vector2 size);
    // Stretched over the parent.
    static GameObject* Fill(std::string name, GameObject* parent);
    // A picture that takes no pointer.
    static Image* Picture(std::string name, GameObject* parent, const std::string& sprite,
                          Vector2 centre, Vector2 size, Color fallback);
    static void SetSpriteOr(Image& image, const std::string& sprite, Color fallback);
    // A one-line bold label, shrunk from `fontSize` to fit; outlined in brown when a colour
    // other than brown is asked for.
    static Text* Label(std::string name, GameObject* parent, Vector2 centre, Vector2 size,
                       float fontSize, Color colour, bool wrap = false);
    // The round red X with an 88 x 88 hit area.
    static Button* CloseButton(GameObject* parent, Vector2 centre, std::function<void()> click);
    // A green pill with a white caption.
    static Button* Pill(std::string name, GameObject* parent, Vector2 centre, Vector2 size,
                        const std::string& caption, std::function<void()> click);
    static constexpr int ARM_FRAMES = 4;
    // A bread character of a promotion's cast ("char_06"): its four arm frames (the first
    // shown) under its body.
    static GameObject* Character(std::string name, GameObject* parent, const std::string& cast,
                                 Vector2 centre, float size);
    // Shows arm frame `frame` (taken modulo four) of a character made by Character.
    static void SetArmFrame(GameObject& character, int frame);
};

}  // namespace platform
