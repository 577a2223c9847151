#pragma once

namespace platform {
class GameObject;
}  // namespace platform

namespace MetaGame {

class PopupStageFail;

// The continue offer: the card with its title and text, one pill for each way to continue
// (coins with the price, or a video; the popup shows one of them) and the close X.
class PopupStageFailLayout {
public:
    static PopupStageFail* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
