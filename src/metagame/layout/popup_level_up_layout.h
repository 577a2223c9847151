#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupLevelUp;

// The upgrade dialog: the bread's name on the ribbon, its picture over the level-up burst,
// the level box, the points now and after, the pieces held against those needed, and the
// orange pill with the coin price (greyed while pieces are missing; the maximum mark in its
// place at the highest level); the close X.
class PopupLevelUpLayout {
public:
    static PopupLevelUp* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
