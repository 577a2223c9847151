#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupRewardAlert;

// A reward: the rewarded coins or item on a burst of rays with its amount "xN" under it,
// the row of the three items with the player's counts and their "+N" marks, then either the
// green OK pill or the purple extra-bonus pill with its two lines; the close X.
class PopupRewardAlertLayout {
public:
    static PopupRewardAlert* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
