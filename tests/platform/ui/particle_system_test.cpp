/*
 * Emits particles and steps frames to check that they expire, that their number stays within the
 * cap, and that child objects are reused.
 */
#include "platform/ui/particle_system.h"

#include <gtest/gtest.h>

#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"

namespace platform {
namespace {

using testing::StepFrames;

class ParticleSystemTest : public ::testing::Test, public testing::SceneFixture {
protected:
    GameObject* object = GameObject::CreateUI("Ps");
    ParticleSystem* ps = object->AddComponent<ParticleSystem>();
};

TEST_F(ParticleSystemTest, ParticlesLiveTheirLifetimeAndTheirImagesAreReused) {
    ps->Emit(12);
    EXPECT_EQ(ps->aliveCount(), 12u);
    // The cast drops the fraction and the two extra frames make up for it: a lifetime of 0.99 s
    // gives 59 + 2 = 61 frames, past the 59.4 needed.
    StepFrames(static_cast<int>(ps->lifetime * 60.0f) + 2);
    EXPECT_EQ(ps->aliveCount(), 0u);
    const int images = object->childCount();
    ps->Emit(12);
    EXPECT_EQ(object->childCount(), images) << "a warm emitter makes no new objects";
}

TEST_F(ParticleSystemTest, ABurstBeyondTheCapReusesTheOldestAndAnInactiveEmitterEmitsNothing) {
    // The 30 extra particles must raise neither the live count nor the number of children.
    ps->Emit(static_cast<int>(ParticleSystem::MAX_PARTICLES) + 30);
    EXPECT_EQ(ps->aliveCount(), ParticleSystem::MAX_PARTICLES);
    EXPECT_EQ(static_cast<size_t>(object->childCount()), ParticleSystem::MAX_PARTICLES);
    object->SetActive(false);
    EXPECT_EQ(ps->aliveCount(), 0u) << "switching off ends every particle";
    ps->Emit(5);
    EXPECT_EQ(ps->aliveCount(), 0u);
}

}  // namespace
}  // namespace platform
