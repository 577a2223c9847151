#pragma once

#include "platform/core/vector2.h"
#include "platform/core/vector3.h"

namespace platform {

// The one view of the world: a simple perspective in which depth shrinks things and pulls
// them toward the projection centre (the vanishing point, in canvas units):
//   canvas = centre + (p.xy - position.xy) * f / (f + p.z - position.z).
// By default z = 0 maps one world unit to one canvas unit, world origin at the canvas centre.
class Camera {
public:
    static constexpr float DEFAULT_FOCAL_LENGTH = 500.0f;
    static constexpr Vector2 DEFAULT_CENTRE{240.0f, 400.0f};

    static Camera& Main();
    static void ResetMain();

    Vector3 position() const { return position_; }
    void SetPosition(Vector3 position) { position_ = position; }
    float focalLength() const { return focalLength_; }
    void SetFocalLength(float focalLength) { focalLength_ = focalLength; }
    Vector2 projectionCentre() const { return centre_; }
    void SetProjectionCentre(Vector2 canvasPoint) { centre_ = canvasPoint; }

    // How much a thing at depth z is scaled on the canvas; zero or less behind the camera.
    float DepthScale(float z) const;
    bool InFront(float z) const { return DepthScale(z) > 0; }
    Vector2 Project(Vector3 world) const;

private:
    Vector3 position_{};
    float focalLength_ = DEFAULT_FOCAL_LENGTH;
    Vector2 centre_ = DEFAULT_CENTRE;
};

}  // namespace platform
