#pragma once

#include "platform/core/vector2.h"
#include "platform/core/vector3.h"

namespace platform {

class GameObject;

// A 2D affine map with a depth channel: world sprites live in x, y and recede in z.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1;  // [a c; b d] columns
    float tx = 0, ty = 0;
    float z = 0, zScale = 1;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine operator*(const Affine& o) const;
    bool Invert(Affine& out) const;
    static Affine Compose(Vector3 translation, float rotationDegrees, Vector3 scale);
};

// Position, scale and rotation about z of an object, relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    void SetLocalScale(float uniform) { localScale_ = {uniform, uniform, uniform}; }
    float localRotation() const { return rotationDegrees_; }
    void SetLocalRotation(float degreesAboutZ) { rotationDegrees_ = degreesAboutZ; }

    // The map from this object's local space to the world (or, under a canvas, canvas space).
    virtual Affine LocalToWorld() const;
    Vector3 position() const;
    void SetPosition(Vector3 worldPosition);
    // The product of the scales down the chain, as a sprite's drawn size needs.
    Vector3 lossyScale() const;

protected:
    Affine LocalMatrix() const;

    GameObject& owner_;
    Vector3 localPosition_{};
    Vector3 localScale_ = Vector3::One();
    float rotationDegrees_ = 0.0f;
};

}  // namespace platform
