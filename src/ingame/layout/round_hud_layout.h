#pragma once

namespace platform {
class GameObject;
}

namespace InGame {

class UIController;

// The round HUD's objects under the HUD controller's object: top bar with score, combo and
// menu button, time gauge with its warning and freeze bar, ready count and the banners.
namespace RoundHudLayout {

void Build(platform::GameObject& hudObject, UIController& hud);

}  // namespace RoundHudLayout
}  // namespace InGame
