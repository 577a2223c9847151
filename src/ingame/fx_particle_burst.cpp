/*
 * Throws out rings of image particles and animates them by hand. Emit takes particles from a
 * capped pool through Take and sets their start state; Update then moves, shrinks and fades them
 * until their lifetime is over. Dead particles keep their image object, switched off, so later
 * bursts reuse it.
 */
#include "ingame/fx_particle_burst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/game_object.h"
#include "platform/ui/image.h"

namespace InGame {
namespace {

// In radians, about 137.5 degrees. Turning each burst by it keeps successive rings from lining up.
constexpr float GOLDEN_ANGLE = 2.39996323f;
constexpr float END_SCALE = 0.4f;
// Every other particle is slower, so a burst shows a ring and a core instead of one ring.
constexpr float SLOW_SHARE = 0.55f;

}  // namespace

size_t FxParticleBurst::aliveCount() const {
    return static_cast<size_t>(
        std::count_if(_particles.begin(), _particles.end(), [](const auto& p) { return p.alive; }));
}

// Prefers a dead particle, then a new one while below the cap, and finally takes the oldest live
// one, which has faded the furthest.
FxParticleBurst::Particle& FxParticleBurst::Take() {
    for (Particle& p : _particles) {
        if (!p.alive)
            return p;
    }
    if (_particles.size() < MAX_PARTICLES) {
        auto* object = platform::GameObject::CreateUI("Particle", &gameObject());
        Particle fresh;
        fresh.image = object->AddComponent<platform::Image>();
        fresh.image->SetRaycastTarget(false);
        _particles.push_back(fresh);
        return _particles.back();
    }
    return *std::max_element(_particles.begin(), _particles.end(),
                             [](const auto& a, const auto& b) { return a.age < b.age; });
}

void FxParticleBurst::Emit(int count) {
    if (count <= 0 || !gameObject().activeInHierarchy())
        return;
    _spin += GOLDEN_ANGLE;
    for (int i = 0; i < count; ++i) {
        Particle& p = Take();
        const float angle = _spin + 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                                        static_cast<float>(count);
        // With m_Speed at 100, even particles leave at 100 and odd ones at 55.
        const float speed = m_Speed * (i % 2 == 0 ? 1.0f : SLOW_SHARE);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.age = 0.0f;
        p.alive = true;
        p.image->SetSprite(m_Sprite);
        if (m_Sprite)
            p.image->SetNativeSize();
        p.image->SetColor(platform::Color::White());
        auto& t = p.image->transform();
        t.SetLocalPosition({0.0f, 0.0f, 0.0f});
        t.SetLocalScale(1.0f);
        // The angle is in radians for the velocity and is turned into degrees for the rotation, so
        // each sprite points along its path.
        t.SetLocalRotation(angle * 180.0f / std::numbers::pi_v<float>);
        p.image->SetEnabled(true);
    }
}

void FxParticleBurst::Update(float deltaTime) {
    for (Particle& p : _particles) {
        if (!p.alive)
            continue;
        p.age += deltaTime;
        // Checked before the division below, so life stays under 1 and a lifetime of zero never
        // divides.
        if (p.age >= m_Lifetime) {
            Kill(p);
            continue;
        }
        const float life = p.age / m_Lifetime;
        auto& t = p.image->transform();
        const platform::Vector3 at = t.localPosition();
        // Moves with the velocity from before this frame's gravity, which is added afterwards.
        t.SetLocalPosition(
            {at.x + p.velocity.x * deltaTime, at.y + p.velocity.y * deltaTime, 0.0f});
        p.velocity.y += m_Gravity * deltaTime;
        // Scale falls evenly while alpha drops slowly at first: at half life the scale is 0.7 and
        // alpha 0.75.
        t.SetLocalScale(1.0f + (END_SCALE - 1.0f) * life);
        p.image->SetColor({1.0f, 1.0f, 1.0f, 1.0f - life * life});
    }
}

// Ends live particles at once, so a burst cut off by disabling does not resume when the emitter is
// enabled again.
void FxParticleBurst::OnDisable() {
    for (Particle& p : _particles) {
        if (p.alive)
            Kill(p);
    }
}

void FxParticleBurst::Kill(Particle& particle) {
    particle.alive = false;
    // The image, not its object: this also runs while the emitter's object is turning off.
    particle.image->SetEnabled(false);
}

}  // namespace InGame
