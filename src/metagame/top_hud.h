#pragma once

namespace MetaGame {

// The coin counter at the top of the lobby screens. Lower layers (the player record) call
// only this entry point; the screen itself lives behind it.
class TopHud {
public:
    // Shows the current coin balance; with `skipIncreaseFx` false a rise plays its effect.
    static void Refresh(bool skipIncreaseFx);
};

}  // namespace MetaGame
