/*
 * Limits drawing to a viewport's screen box by means of two graphics that draw nothing and only
 * set the renderer's clip. Make builds a Clip object holding Content and then a ClipEnd marker,
 * and relies on parents drawing before children and earlier siblings before later ones. The first
 * Draw narrows the clip, the content follows, and the marker's Draw puts the canvas's own clip
 * back.
 */
#include "platform/ui/clip_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"

namespace platform {
namespace {

PixelRect PixelBox(Vector2 min, Vector2 max) {
    // The edges are rounded, not the size, so boxes that share an edge meet on the same pixel.
    // From 0.4 to 1.6 gives left 0 and width 2, where rounding the width 1.2 would give 1.
    const int left = static_cast<int>(std::lround(min.x));
    const int top = static_cast<int>(std::lround(min.y));
    return {left, top, std::max(0, static_cast<int>(std::lround(max.x)) - left),
            std::max(0, static_cast<int>(std::lround(max.y)) - top)};
}

PixelRect Intersect(PixelRect a, PixelRect b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    // Boxes that do not overlap give a zero size instead of a negative one: spans 0..10 and 20..25
    // give left 20, right 10, width 0.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The outermost canvas: a canvas inside another adds nothing of its own.
const Canvas* OwningCanvas(const GameObject& object) {
    const Canvas* found = nullptr;
    for (const GameObject* node = &object; node != nullptr; node = node->parent()) {
        if (const auto* canvas = node->GetComponent<Canvas>())
            found = canvas;
    }
    return found;
}

GameObject* StretchedChild(const char* name, GameObject& parent) {
    GameObject* child = GameObject::CreateUI(name, &parent);
    child->rectTransform()->Stretch();
    return child;
}

}  // namespace

GameObject* ClipRect::Make(GameObject& viewport) {
    GameObject* clip = StretchedChild("Clip", viewport);
    clip->AddComponent<ClipRect>()->SetRaycastTarget(false);
    GameObject* content = StretchedChild("Content", *clip);
    // The marker must stay the last child of Clip: anything added to Clip after it is drawn with
    // the clip already ended. Clipped content therefore goes under Content.
    auto* end = StretchedChild("ClipEnd", *clip)->AddComponent<ClipRect>();
    end->SetRaycastTarget(false);
    end->ends_ = true;
    return content;
}

std::optional<PixelRect> ClipRect::CanvasClip(const CanvasScaler& scaler) const {
    const Canvas* canvas = OwningCanvas(gameObject());
    // No value means no clip at all, unlike an empty box. An object outside any canvas gets the
    // same answer as one on an expanded canvas.
    if (canvas == nullptr || canvas->expandToScreen())
        return std::nullopt;
    // The offset is the upper-left corner in pixels, so adding the scaled reference size reaches
    // the lower right.
    const Vector2 min = scaler.offset();
    const Vector2 reference{CanvasScaler::REFERENCE_WIDTH, CanvasScaler::REFERENCE_HEIGHT};
    return PixelBox(min, min + reference * scaler.scale());
}

void ClipRect::Draw(Renderer& renderer, const CanvasScaler& scaler) {
    const std::optional<PixelRect> canvasClip = CanvasClip(scaler);
    if (ends_) {
        renderer.SetClip(canvasClip);
        return;
    }
    // Pixels run downward, so the box is taken over all four corners.
    const auto corners = rectTransform()->WorldCorners();
    Vector2 min = scaler.CanvasToPixel(corners[0]), max = min;
    for (const Vector2 corner : corners) {
        const Vector2 p = scaler.CanvasToPixel(corner);
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    PixelRect box = PixelBox(min, max);
    // SetClip replaces the clip, so the canvas's limit has to be folded into the box here;
    // otherwise a viewport reaching past the reference area would let its content draw outside it.
    if (canvasClip)
        box = Intersect(box, *canvasClip);
    renderer.SetClip(box);
}

}  // namespace platform
