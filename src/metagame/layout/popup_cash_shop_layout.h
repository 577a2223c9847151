#pragma once

namespace platform {
class GameObject;
}

namespace MetaGame {

class PopupCashShop;

// The coin shop: the free-coins offer in a well (the coin heap and how many coins one
// video pays), the purple video pill, and behind it the grey pill with the time until the
// next video, which shows while the video pill is hidden; the close X.
class PopupCashShopLayout {
public:
    static PopupCashShop* Build(platform::GameObject* layer);
};

}  // namespace MetaGame
