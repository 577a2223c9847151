#pragma once

#include <string>

#include "platform/core/color.h"
#include "platform/core/vector2.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace MetaGame {

// The parts every popup's layout is made of, so that all dialogs look alike: the popup's
// full-screen object with its dimmer and its show and hide animation, the cream card, the
// ribbon title, the body text, the pill buttons and the close X. Positions are in the
// 480 x 800 reference canvas, relative to the card's centre.
class PopupLayout {
public:
    static constexpr float CARD_WIDTH = 420.0f;
    static constexpr float BUTTON_HEIGHT = 88.0f;
    // The frame's cream starts this far in from the card's edges.
    static constexpr float FRAME_INSET = 22.0f;

    // Go is green, Cancel grey, Coins orange (pay with coins), Video purple (watch a video).
    enum class ButtonStyle { Go, Cancel, Coins, Video };
    // Brown bold on the cream card, White bold with a brown outline on pills and pictures,
    // Gain orange with a brown outline (what the player just got).
    enum class LabelStyle { Brown, White, Gain };

    // The popup's object under the layer: stretched over it, inactive, with a dimmer that
    // takes the pointer, a CanvasGroup and an Animator holding "PopupShow" and "PopupHide".
    static platform::GameObject* CreatePopupObject(platform::GameObject* layer, std::string name);
    // The card ("Card", the part that pops) centred on the popup.
    static platform::GameObject* AddCard(platform::GameObject* popup, platform::Vector2 size);
    // The ribbon on the card's top edge and its title label, which the ribbon grows to fit.
    static platform::Text* AddTitle(platform::GameObject* card);
    // Wrapped body text in the box at `centre`, shrunk to fit when long.
    static platform::Text* AddContents(platform::GameObject* card, platform::Vector2 centre,
                                       platform::Vector2 size);
    // A pill button named `name` with its caption label `captionName` as a child.
    static platform::Button* AddButton(platform::GameObject* card, std::string name,
                                       ButtonStyle style, platform::Vector2 centre,
                                       platform::Vector2 size, std::string captionName,
                                       platform::Text*& caption);
    // A one-line label named `name`, shrunk from `fontSize` to fit its box.
    static platform::Text* AddLine(platform::GameObject* parent, std::string name, LabelStyle style,
                                   platform::Vector2 centre, platform::Vector2 size,
                                   float fontSize);
    // The round X on the card's top-right corner, with a hit area of 88 x 88.
    static platform::Button* AddCloseButton(platform::GameObject* card);
    // A picture from the sprite library, shown at `size`.
    static platform::Image* AddPicture(platform::GameObject* card, std::string name,
                                       const char* sprite, platform::Vector2 centre,
                                       platform::Vector2 size);
    // The centre of a button row, for a card of height `cardHeight`.
    static float ButtonRowY(float cardHeight);

    // A sprite from the library; until its file exists, the flat `fallback` colour instead.
    static void SetSpriteOr(platform::Image& image, const char* sprite, platform::Color fallback);
};

}  // namespace MetaGame
