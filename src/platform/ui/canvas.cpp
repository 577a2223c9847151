/*
 * Fits a canvas's rectangle to the reference, visible or window area of the scaler. Awake,
 * OnEnable and both setters run ApplyLayout, so a changed flag takes effect at once.
 */
#include "platform/ui/canvas.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas_scaler.h"

namespace platform {

void Canvas::SetExpandToScreen(bool expand) {
    expandToScreen_ = expand;
    ApplyLayout(CanvasScaler::Current());
}

void Canvas::SetCoverWindow(bool cover) {
    coverWindow_ = cover;
    ApplyLayout(CanvasScaler::Current());
}

void Canvas::Awake() {
    ApplyLayout(CanvasScaler::Current());
}

// Laid out at once, so code that reads positions before the first frame sees real ones.
void Canvas::OnEnable() {
    ApplyLayout(CanvasScaler::Current());
}

void Canvas::ApplyLayout(const CanvasScaler& scaler) {
    RectTransform* rect = rectTransform();
    GameObject* parent = gameObject().parent();
    // A canvas whose parent has a RectTransform keeps its own rectangle.
    if (rect == nullptr || (parent != nullptr && parent->rectTransform() != nullptr))
        return;
    Rect area = CanvasScaler::ReferenceRect();
    // coverWindow_ matters only while expandToScreen_ is set.
    if (expandToScreen_)
        area = coverWindow_ ? scaler.WindowRect() : scaler.VisibleRect();
    // The pivot is central so that the position set below places the rectangle's middle.
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(area.Size());
    rect->SetAnchoredPosition(area.Center());
}

bool Canvas::Covers(Vector2 canvasPoint) const {
    // An expanded canvas accepts every point, even one outside its laid-out area.
    return expandToScreen_ || CanvasScaler::ReferenceRect().Contains(canvasPoint);
}

}  // namespace platform
