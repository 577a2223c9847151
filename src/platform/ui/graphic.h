#pragma once

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/vector2.h"

namespace platform {

class CanvasScaler;
class Renderer;

// Anything a canvas draws. Its colour multiplies the sprite or glyphs; the tint is a second
// multiplier that belongs to buttons (pressed, disabled), so a button never overwrites the
// colour the game gave; the canvas groups above it fade it further. A raycast target takes
// the pointer, which also means it hides whatever lies under it from the pointer.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    Color tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    // Colour times tint, its alpha times groupAlpha().
    Color drawColor() const;
    // The product of the CanvasGroup alphas on this object and its ancestors.
    float groupAlpha() const;

    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // Whether a canvas-space point falls on this graphic: its rectangle, by default; never
    // under a CanvasGroup that lets the pointer through.
    virtual bool HitTest(Vector2 canvasPoint) const;
    // Draws in output pixels; the scene drawer calls it for active, enabled graphics only.
    virtual void Draw(Renderer& renderer, const CanvasScaler& scaler) = 0;

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace platform
