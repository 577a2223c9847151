#pragma once

#include <array>

#include "platform/core/rect.h"
#include "platform/core/transform.h"

namespace platform {

// The transform of a UI element: a rectangle placed by anchors in its parent's rectangle.
// The anchors are fractions of the parent's size; the pivot is the fraction of the own
// rectangle that sits at the anchored position and about which scale and rotation apply.
// Without a rectangle parent (a canvas root) the size is sizeDelta and the position is
// anchoredPosition, in canvas units.
class RectTransform : public Transform {
public:
    using Transform::Transform;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
    void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin_ = min, anchorMax_ = max; }
    void SetPivot(Vector2 v) { pivot_ = v; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
    // Stretches over the whole parent rectangle.
    void Stretch();

    // The size after anchoring.
    Vector2 size() const;
    // The rectangle in its own local space: the pivot at the origin.
    Rect rect() const;
    Vector3 localPosition() const override;
    void SetLocalPosition(Vector3 p) override;
    Affine LocalToWorld() const override;

    // Corners in canvas space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector2, 4> WorldCorners() const;
    bool Contains(Vector2 canvasPoint) const;

private:
    const RectTransform* rectParent() const;
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace platform
