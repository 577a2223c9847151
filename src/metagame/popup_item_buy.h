#pragma once

#include <array>

#include "metagame/item_stock.h"
#include "metagame/popup_alert.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace MetaGame {

// One round item for coins: its picture, what it does and its price. A player short of
// coins is sent on to the coin shop.
class PopupItemBuy : public PopupAlert {
public:
    METAGAME_POPUP(PopupItemBuy);

    platform::Text* m_Cost = nullptr;
    // Entry k - 1 is the picture of item k; only the item on sale is enabled.
    std::array<platform::Image*, ItemStock::COUNT> m_Item{};

    // The price of item idx (1 to 3) in coins; 0 for any other number and when the table
    // gives no price.
    static int ItemCost(int idx);

    // Puts item idx (1 to 3) on sale.
    PopupItemBuy* SetItem(int idx);
    // Buy: the coins go, the item comes equipped; too few coins open the coin shop instead.
    void OnOk() override;

    int cost() const { return _cost; }
    int idx() const { return _idx; }

private:
    int _cost = 0;
    int _idx = 0;
};

}  // namespace MetaGame
