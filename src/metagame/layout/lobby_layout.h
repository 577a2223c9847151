#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class UIController;

// The lobby canvas: the title screen, and the loading overlay over it.
class LobbyLayout {
public:
    static constexpr int SORTING_ORDER = 0;

    // Under `parent`, or as a scene root when it is null.
    static UIController* Build(platform::GameObject* parent);
};

}  // namespace MetaGame
