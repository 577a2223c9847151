#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupItemBuy;

// Buying one item: the item's name on the ribbon, its picture in a well, what it does, the
// orange pill with its price and the close X.
class PopupItemBuyLayout {
public:
    static PopupItemBuy* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
