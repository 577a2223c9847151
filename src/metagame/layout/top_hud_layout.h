#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class TopHud;

// The coin counter's own canvas, over the lobby and the round and under the popups.
class TopHudLayout {
public:
    static constexpr int SORTING_ORDER = 60;
    // Centre of the counter below the top edge on screens without a cut-out.
    static constexpr int HUD_PIVOT_Y = -30;

    // Under `parent`, or as a scene root when it is null.
    static TopHud* Build(platform::GameObject* parent);
};

}  // namespace MetaGame
