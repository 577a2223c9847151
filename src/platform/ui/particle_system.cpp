/*
 * Runs a pool of UI images as short-lived particles. Emit gets a slot for each new particle from
 * Take and resets it in full; Update then ages, moves, shrinks and fades the live ones, and Kill
 * frees a slot when its time is up or the emitter is disabled. The alive flag tells which slots
 * are in use, and dead slots stay in the pool for the next burst.
 */
#include "platform/ui/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/game_object.h"
#include "platform/ui/image.h"

namespace platform {
namespace {

constexpr float GOLDEN_ANGLE = 2.39996323f;
constexpr float END_SCALE = 0.4f;
// Every other particle is slower, so a burst shows a ring and a core instead of one ring.
constexpr float SLOW_SHARE = 0.55f;

}  // namespace

size_t ParticleSystem::aliveCount() const {
    return static_cast<size_t>(
        std::count_if(_particles.begin(), _particles.end(), [](const auto& p) { return p.alive; }));
}

// Prefers a dead slot, then a new one while the pool has room, then the live particle of the
// greatest age, the one nearest its end. The reference holds only until the next call, as
// push_back may move the vector.
ParticleSystem::Particle& ParticleSystem::Take() {
    for (Particle& p : _particles) {
        if (!p.alive)
            return p;
    }
    if (_particles.size() < MAX_PARTICLES) {
        auto* object = GameObject::CreateUI("Particle", &gameObject());
        Particle fresh;
        fresh.image = object->AddComponent<Image>();
        fresh.image->SetRaycastTarget(false);
        _particles.push_back(fresh);
        return _particles.back();
    }
    return *std::max_element(_particles.begin(), _particles.end(),
                             [](const auto& a, const auto& b) { return a.age < b.age; });
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || !gameObject().activeInHierarchy())
        return;
    _spin += GOLDEN_ANGLE;
    for (int i = 0; i < count; ++i) {
        Particle& p = Take();
        // With a count of 4 the particles leave 90 degrees apart, the second and fourth at 320 *
        // 0.55 = 176 units per second by default.
        const float angle = _spin + 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                                        static_cast<float>(count);
        const float pace = speed * (i % 2 == 0 ? 1.0f : SLOW_SHARE);
        p.velocity = {std::cos(angle) * pace, std::sin(angle) * pace};
        p.age = 0.0f;
        p.alive = true;
        p.image->SetSprite(sprite);
        if (sprite)
            p.image->SetNativeSize();
        p.image->SetColor(Color::White());
        auto& t = p.image->transform();
        t.SetLocalPosition({0.0f, 0.0f, 0.0f});
        t.SetLocalScale(1.0f);
        t.SetLocalRotation(angle * 180.0f / std::numbers::pi_v<float>);
        p.image->SetEnabled(true);
    }
}

void ParticleSystem::Update(float deltaTime) {
    for (Particle& p : _particles) {
        if (!p.alive)
            continue;
        p.age += deltaTime;
        // Comes before the division below, so a lifetime of 0 kills the particle instead of
        // dividing by zero.
        if (p.age >= lifetime) {
            Kill(p);
            continue;
        }
        const float life = p.age / lifetime;
        auto& t = p.image->transform();
        const Vector3 at = t.localPosition();
        t.SetLocalPosition(
            {at.x + p.velocity.x * deltaTime, at.y + p.velocity.y * deltaTime, 0.0f});
        p.velocity.y += gravity * deltaTime;
        // Halfway through its life a particle has scale 0.7 and alpha 0.75, so the fade is
        // strongest late.
        t.SetLocalScale(1.0f + (END_SCALE - 1.0f) * life);
        p.image->SetColor({1.0f, 1.0f, 1.0f, 1.0f - life * life});
    }
}

void ParticleSystem::OnDisable() {
    for (Particle& p : _particles) {
        if (p.alive)
            Kill(p);
    }
}

void ParticleSystem::Kill(Particle& particle) {
    particle.alive = false;
    // The image, not its object: this also runs while the emitter's object is turning off.
    particle.image->SetEnabled(false);
}

}  // namespace platform
