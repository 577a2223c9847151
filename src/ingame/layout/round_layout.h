#pragma once

namespace platform {
class GameObject;
}

namespace InGame {

class Engine;

// Builds the round's objects: the rail of ten slots in world space, the side panels and
// their bread images, the sorting buttons and the round controller wired to all of them.
namespace RoundLayout {

constexpr int RAIL_SLOTS = 10;

// The round controller under a new root named "Round"; the HUD controller sits under
// `canvasRoot` (a new UI root when null).
Engine* Build(platform::GameObject* canvasRoot = nullptr);

}  // namespace RoundLayout
}  // namespace InGame
