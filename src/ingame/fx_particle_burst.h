#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/vector2.h"
#include "platform/render/sprite.h"

namespace platform {
class Image;
}

namespace InGame {

// A burst of sprite particles on a UI object: each flies out from the object's centre,
// falls, shrinks and fades. The images are kept and reused, so bursts at the rate of
// matches allocate nothing once warm.
// FIXME: the platform layer's particle emitter should replace this once it exists.
class FxParticleBurst : public platform::Component {
public:
    static constexpr size_t MAX_PARTICLES = 90;

    platform::SpritePtr m_Sprite;
    float m_Lifetime = 0.45f;
    float m_Speed = 320.0f;
    float m_Gravity = -900.0f;

    void Emit(int count);
    size_t aliveCount() const;

protected:
    void Update(float deltaTime) override;
    void OnDisable() override;

private:
    struct Particle {
        platform::Image* image = nullptr;
        platform::Vector2 velocity;
        float age = 0.0f;
        bool alive = false;
    };

    Particle& Take();
    void Kill(Particle& particle);

    std::vector<Particle> _particles;
    // Turns each burst a little against the previous one, so bursts do not look stamped.
    float _spin = 0.0f;
};

}  // namespace InGame
