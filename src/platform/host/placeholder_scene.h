#pragma once

namespace platform {

// What the program shows before the game's own start-up is wired in: the portrait canvas
// with the game's name, so a window, scaling and text can be seen working.
void ShowPlaceholderScene();

}  // namespace platform
