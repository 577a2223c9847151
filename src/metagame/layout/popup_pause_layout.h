#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupPause;

// The pause: the round's score, the two switches and the way to the options in a well, the
// resume pill, home and retry below, the close X.
class PopupPauseLayout {
public:
    static PopupPause* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
