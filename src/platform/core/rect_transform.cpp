/*
 * Works out where a UI rectangle lies from its anchors, pivot, anchored position and size delta.
 * No result is cached: the size and the anchor reference are worked out again up the chain of
 * parents on each call, so a change to a parent shows in its children at once. The world corners
 * and the hit test both rest on LocalToWorld().
 */
#include "platform/core/rect_transform.h"

#include "platform/core/game_object.h"

namespace platform {

const RectTransform* RectTransform::rectParent() const {
    return dynamic_cast<const RectTransform*>(parent());
}

void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
}

Vector2 RectTransform::size() const {
    const RectTransform* p = rectParent();
    if (p == nullptr)
        return sizeDelta_;
    // In a parent 200 wide, anchors 0.25 and 0.75 with a sizeDelta of 10 give 0.5 * 200 + 10 =
    // 110; equal anchors leave sizeDelta alone.
    return (anchorMax_ - anchorMin_).Scale(p->size()) + sizeDelta_;
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    Vector2 min = -s.Scale(pivot_);
    return {min.x, min.y, s.x, s.y};
}

// Where the anchored position is measured from, in the parent's local space.
Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = rectParent();
    if (p == nullptr)
        return {};
    Rect parentRect = p->rect();
    // The pivot picks the point between the two anchors: anchors 0 and 1 with pivot 0.5 give the
    // parent's middle.
    Vector2 anchor = {anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                      anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return parentRect.Min() + anchor.Scale(parentRect.Size());
}

Vector3 RectTransform::localPosition() const {
    Vector2 p = AnchorReference() + anchoredPosition_;
    return {p.x, p.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
    // Inverts localPosition(), so the value read back is p until the anchors, the pivot or the
    // parent's rectangle change.
    anchoredPosition_ = p.XY() - AnchorReference();
    localPosition_.z = p.z;
}

Affine RectTransform::LocalToWorld() const {
    Affine local = Affine::Compose(localPosition(), rotationDegrees_, localScale_);
    Transform* p = parent();
    return p != nullptr ? p->LocalToWorld() * local : local;
}

std::array<Vector2, 4> RectTransform::WorldCorners() const {
    Affine m = LocalToWorld();
    Rect r = rect();
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}),
            m.Apply({r.x + r.width, r.y + r.height}), m.Apply({r.x + r.width, r.y})};
}

bool RectTransform::Contains(Vector2 canvasPoint) const {
    Affine inverse;
    if (!LocalToWorld().Invert(inverse))
        return false;
    return rect().Contains(inverse.Apply(canvasPoint));
}

}  // namespace platform
