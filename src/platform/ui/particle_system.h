#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/vector2.h"
#include "platform/render/sprite.h"

namespace platform {

class Image;

// An emitter of sprite particles on a UI object: Emit(n) sends n particles out from the
// object's centre in a ring; each falls, shrinks and fades. The images are kept and reused,
// so bursts at a high rate allocate nothing once warm.
class ParticleSystem : public Component {
public:
    static constexpr size_t MAX_PARTICLES = 90;

    SpritePtr sprite;
    float lifetime = 0.45f;
    float speed = 320.0f;
    float gravity = -900.0f;

    void Emit(int count);
    size_t aliveCount() const;

protected:
    void Update(float deltaTime) override;
    void OnDisable() override;

private:
    struct Particle {
        Image* image = nullptr;
        Vector2 velocity;
        float age = 0.0f;
        bool alive = false;
    };

    Particle& Take();
    void Kill(Particle& particle);

    std::vector<Particle> _particles;
    // Turns each burst a little against the previous one, so bursts do not look stamped.
    float _spin = 0.0f;
};

}  // namespace platform
