#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupCollectBread;

// One bread's picture: the eight pictures stacked in a frame (one shows), the bread's name
// under them, the grey close pill on the left and the green share pill on the right.
class PopupCollectBreadLayout {
public:
    static PopupCollectBread* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
