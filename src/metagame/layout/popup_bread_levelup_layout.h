#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupBreadLevelup;

// The bread screen on a card as high as the screen: under the ribbon the time until the next
// cards and the player's coins, the three cards of the daily shop (two with a coin price,
// the video one), and the bread list (a recycling list of 412 x 136 rows in a viewport 480
// high).
class PopupBreadLevelupLayout {
public:
    static PopupBreadLevelup* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
