#pragma once

#include <functional>

#include "platform/core/color.h"
#include "platform/core/vector2.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace MetaGame {

// The rows the options and pause popups share: a recessed well, and in it rows of a caption
// on the left and a control on the right (a switch, a button).
class OptionRows {
public:
    static constexpr float ROW_WIDTH = 340.0f;
    static constexpr float ROW_HEIGHT = 76.0f;
    static constexpr platform::Color ENABLE_COLOUR = platform::Color::FromRgb(0x47, 0x2E, 0x1B);
    static constexpr platform::Color DISABLE_COLOUR = platform::Color::FromRgb(0x8C, 0x74, 0x60);

    static platform::GameObject* AddWell(platform::GameObject* card, platform::Vector2 centre,
                                         platform::Vector2 size);
    // The caption of the row at `y`; with a key, it follows the language when shown.
    static platform::Text* AddCaption(platform::GameObject* well, const char* name, float y,
                                      const char* key = nullptr);
    // A switch named `name` at the right end of the row at `y`: its on and off looks stacked
    // on one hit area of at least 88 high.
    static void AddSwitch(platform::GameObject* well, const char* name, float y, const char* onName,
                          platform::GameObject*& on, const char* offName,
                          platform::GameObject*& off, std::function<void()> onClick);
};

}  // namespace MetaGame
