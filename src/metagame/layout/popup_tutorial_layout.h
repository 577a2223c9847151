#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupTutorial;

// The instructions: a tall card with the sorting picture over the rules, the OK pill and the
// close X.
class PopupTutorialLayout {
public:
    static PopupTutorial* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
