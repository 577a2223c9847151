#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupItemShop;

// The item shop: three slots side by side (picture, name, count or "+", and the equipped
// look with its mark), the green start pill and the close X. Each slot is the button of
// its item.
class PopupItemShopLayout {
public:
    static PopupItemShop* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
