// The match effect's entry points.
#include "ingame/engine.h"

namespace InGame {

// FIXME: the side highlight, particles and flying copy come with the round effects.
void Engine::ShowMatchFx(bool /*isRight*/, platform::Image* /*targetImg*/, EBread /*matchType*/,
                         int /*idx*/) {}

// FIXME: the pool of flying copies comes with the round effects.
void Engine::PrepareBreadFX() {}

}  // namespace InGame
