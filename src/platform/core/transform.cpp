/*
 * Builds local matrices from position, rotation and scale, and chains them up the parents to reach
 * world space. Nothing is cached: each world query walks the hierarchy again, so a change to a
 * parent shows at once.
 */
#include "platform/core/transform.h"

#include <cmath>
#include <numbers>

#include "platform/core/game_object.h"

namespace platform {

// The right operand applies first: (m * n).Apply(p) equals m.Apply(n.Apply(p)).
Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.z = z + zScale * o.z;
    r.zScale = zScale * o.zScale;
    return r;
}

// Returns false and leaves out untouched when the map is flat. out must be another object, because
// a to d are still read after out is partly written.
bool Affine::Invert(Affine& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f)
        return false;
    out.a = d / det;
    out.b = -b / det;
    out.c = -c / det;
    out.d = a / det;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    out.zScale = zScale != 0 ? 1 / zScale : 0;
    out.z = -z * out.zScale;
    return true;
}

Affine Affine::Compose(Vector3 t, float rotationDegrees, Vector3 s) {
    float rad = rotationDegrees * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine m;
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    m.tx = t.x;
    m.ty = t.y;
    m.z = t.z;
    m.zScale = s.z;
    return m;
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p != nullptr ? &p->transform() : nullptr;
}

Affine Transform::LocalMatrix() const {
    return Affine::Compose(localPosition_, rotationDegrees_, localScale_);
}

Affine Transform::LocalToWorld() const {
    Transform* p = parent();
    return p != nullptr ? p->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::position() const {
    Affine m = LocalToWorld();
    return {m.tx, m.ty, m.z};
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    if (p == nullptr) {
        SetLocalPosition(world);
        return;
    }
    // For a parent at x 10 with scale 2, world x 30 becomes local 0.5 * 30 - 5 = 10. A parent that
    // can't be inverted leaves the position as it was.
    Affine inverse;
    if (!p->LocalToWorld().Invert(inverse))
        return;
    Vector2 local = inverse.Apply(world.XY());
    SetLocalPosition({local.x, local.y, inverse.z + inverse.zScale * world.z});
}

// Multiplies scales alone and ignores rotations between them.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent(); p != nullptr; p = p->parent()) {
        s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    }
    return s;
}

}  // namespace platform
