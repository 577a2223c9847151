#pragma once

class FeverEdge;

namespace platform {
class GameObject;
}

namespace InGame {

class Engine;

// Builds the round's effect objects: the fail animation's frames, the turning light, the
// match burst and the fever frame, and hands them to the round controller.
namespace RoundFxLayout {

// Run after the round layout has built `engine` and its side panels. The fever frame goes
// under `canvasRoot` (a new UI root when null), hidden; the HUD's m_FeverEdge takes it.
FeverEdge* Build(Engine* engine, platform::GameObject* canvasRoot);

}  // namespace RoundFxLayout
}  // namespace InGame
