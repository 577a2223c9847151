/*
 * Folds the canvas groups above a graphic into its final colour and its pointer test, asking them
 * again on each call.
 */
#include "platform/ui/graphic.h"

#include "platform/core/rect_transform.h"
#include "platform/ui/canvas_group.h"

namespace platform {

Color Graphic::drawColor() const {
    Color color = color_ * tint_;
    color.a *= groupAlpha();
    return color;
}

float Graphic::groupAlpha() const {
    return CanvasGroup::AlphaOf(gameObject());
}

bool Graphic::HitTest(Vector2 canvasPoint) const {
    const RectTransform* rect = rectTransform();
    // Without a RectTransform nothing is hit.
    return rect != nullptr && CanvasGroup::BlocksRaycastsAt(gameObject()) &&
           rect->Contains(canvasPoint);
}

}  // namespace platform
