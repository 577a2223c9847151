/*
 * Checks that a child's world position is built from its parent's scale, rotation and position,
 * and that setting the world position undoes the same steps. Each case builds a fresh parent and
 * child in the fixture's scene, reads the child's world position, writes the expected one back and
 * compares the local position that comes out.
 */
#include <gtest/gtest.h>

#include "frame_stepper.h"
#include "platform/core/game_object.h"

namespace platform {
namespace {

// Compared with a tolerance, as turning by 90 or 180 degrees in floats leaves tiny remainders
// where the exact answer is 0.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(Transform, WorldPositionComposesParentsTranslationRotationAndScale) {
    testing::SceneFixture fixture;
    struct Case {
        const char* name;
        Vector3 parentPosition;
        float parentRotation;
        Vector3 parentScale;
        Vector3 childLocal;
        Vector3 childWorld;
    };
    // Scale comes first, then rotation, then translation. In the last case (10, 5, 1) doubles to
    // (20, 10, 2), half a turn makes it (-20, -10, 2), and adding 100 to x gives (80, -10, 2).
    const Case cases[] = {
        {"translation adds", {10, 20, 100}, 0, {1, 1, 1}, {1, 2, 3}, {11, 22, 103}},
        {"scale stretches the offset", {0, 0, 0}, 0, {2, 3, 1}, {1, 1, 5}, {2, 3, 5}},
        {"a quarter turn maps x to y", {5, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {5, 1, 0}},
        {"all at once", {100, 0, 0}, 180, {2, 2, 2}, {10, 5, 1}, {80, -10, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("parent");
        parent->transform().SetLocalPosition(c.parentPosition);
        parent->transform().SetLocalRotation(c.parentRotation);
        parent->transform().SetLocalScale(c.parentScale);
        GameObject* child = GameObject::Create("child", parent);
        child->transform().SetLocalPosition(c.childLocal);
        ExpectNear(child->transform().position(), c.childWorld);

        // Setting the world position back gives the local one again.
        child->transform().SetPosition(c.childWorld);
        ExpectNear(child->transform().localPosition(), c.childLocal);
        GameObject::Destroy(parent);
        Scene::Current().FlushDestroyed();
    }
}

}  // namespace
}  // namespace platform
