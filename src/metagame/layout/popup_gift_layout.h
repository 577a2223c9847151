#pragma once

namespace platform {
class GameObject;
}  // namespace platform

namespace MetaGame {

class PopupGift;

// The gift box: the card with its title and hint, three rocking boxes (each with its reward
// icon, amount and pieces gauge), the extra-pick pill for a video, the OK pill and the close X.
class PopupGiftLayout {
public:
    static PopupGift* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
