#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class UIController;

// The lobby canvas with the title screen, and the loading overlay on its own canvas.
class LobbyLayout {
public:
    static constexpr int SORTING_ORDER = 0;
    // Over the rail's sprites (orders 0 to 10), under the coin counter and the popups.
    static constexpr int INGAME_CANVAS_ORDER = 50;

    // Under `parent`, or as a scene root when it is null.
    static UIController* Build(platform::GameObject* parent);
    // The round's screen on a canvas of its own, as a scene root, inactive.
    static platform::GameObject* BuildIngameCanvas();
};

}  // namespace MetaGame
