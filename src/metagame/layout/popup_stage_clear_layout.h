#pragma once

namespace platform {
class GameObject;
}  // namespace platform

namespace MetaGame {

class PopupStageClear;

// The result screen: a tall card with the best score, the weekly rank and the scrolling
// score sheet (a banner, one plate per bread collected, the sums, the coins), and under the
// card the gift gauge with its present and the bottom bar (bread, retry, home, leaderboard).
class PopupStageClearLayout {
public:
    static PopupStageClear* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
