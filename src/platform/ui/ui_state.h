#pragma once

#include <nlohmann/json.hpp>

namespace platform {

class GameObject;

// One object as the automation driver's state dump shows it: "kind" (InputField, Button, Text,
// Image, SpriteRenderer, ScrollRect, Canvas or Object), and where they apply "text", "sprite",
// "colour" ([r, g, b, a]), "fill" (filled images), "position" (canvas-space centre of the
// rectangle, or where a world object projects) and "input" (UI elements: a tap at the centre
// would reach a handler on this object or below it). A text field adds its "composition",
// "caret" (code points before it) and whether it is "focused"; its "text" is the committed
// text.
class UiState {
public:
    static nlohmann::json Describe(const GameObject& object);
};

}  // namespace platform
