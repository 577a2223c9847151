#pragma once

#include <nlohmann/json.hpp>

namespace platform {

class GameObject;

// One object as the automation driver's state dump shows it: "kind" (Button, Text, Image,
// SpriteRenderer, Canvas or Object), and where they apply "text", "sprite", "colour"
// ([r, g, b, a]), "fill" (filled images), "position" (canvas-space centre of the rectangle,
// or where a world object projects) and "input" (UI elements: a tap at the centre would reach
// a handler on this object or below it).
class UiState {
public:
    static nlohmann::json Describe(const GameObject& object);
};

}  // namespace platform
