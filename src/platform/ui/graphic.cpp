#include "platform/ui/graphic.h"

#include "platform/core/rect_transform.h"

namespace platform {

bool Graphic::HitTest(Vector2 canvasPoint) const {
    const RectTransform* rect = rectTransform();
    return rect != nullptr && rect->Contains(canvasPoint);
}

}  // namespace platform
