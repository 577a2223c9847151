#pragma once

namespace MetaGame {

// The shops' entry points for the automation driver: opening the item shop, the coin shop
// and the reward popup the way the lobby and the shops open them.
class ShopAutomation {
public:
    // Idempotent; registering again replaces the earlier entries.
    static void Register();
};

}  // namespace MetaGame
