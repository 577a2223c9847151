/*
 * Projects world points onto the canvas and registers a reset that returns the shared camera to
 * its defaults.
 */
#include "platform/ui/camera.h"

#include "platform/core/reset_registry.h"

namespace platform {
namespace {

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "Camera", &Camera::ResetMain);

}  // namespace


Camera& Camera::Main() {
    static Camera camera;
    return camera;
}

void Camera::ResetMain() {
    Main() = Camera{};
}

float Camera::DepthScale(float z) const {
    float distance = focalLength_ + z - position_.z;
    // With the defaults, z = 500 gives 500 / 1000 = 0.5. The check avoids dividing by zero and
    // mirroring things behind the camera.
    return distance > 0 ? focalLength_ / distance : 0.0f;
}

Vector2 Camera::Project(Vector3 world) const {
    return centre_ + (world.XY() - position_.XY()) * DepthScale(world.z);
}

}  // namespace platform
