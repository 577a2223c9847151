#pragma once

#include <optional>

#include "platform/core/vector2.h"
#include "platform/ui/graphic.h"

namespace platform {

class GameObject;
struct PixelRect;

// Clips what is drawn inside an element to that element's rectangle on screen, as a scroll
// view's viewport does: Make() puts a clipping layer under the viewport and returns the
// object the clipped content goes under. A marker drawn after the content ends the clip,
// back to the canvas's own. The rectangle is the screen box around the viewport, so a
// rotated viewport clips to its bounds. Clips do not nest, and hit tests are not clipped:
// content that takes the pointer must stay inside the viewport.
class ClipRect : public Graphic {
public:
    // `viewport` clips from now on; the returned "Content" child is stretched over it.
    static GameObject* Make(GameObject& viewport);

    bool HitTest(Vector2 /*canvasPoint*/) const override { return false; }
    void Draw(Renderer& renderer, const CanvasScaler& scaler) override;

private:
    // What the canvas itself clips to: the reference area unless it covers the screen.
    std::optional<PixelRect> CanvasClip(const CanvasScaler& scaler) const;

    bool ends_ = false;
};

}  // namespace platform
