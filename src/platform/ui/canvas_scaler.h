#pragma once

#include "platform/core/rect.h"
#include "platform/core/transform.h"
#include "platform/core/vector2.h"

namespace platform {

// Maps the portrait reference canvas (480 x 800 units, y up, origin at the lower left of the
// reference area) to output pixels (y down): one uniform scale that fits the reference area
// in the output, centred, with letterbox margins on the long side.
class CanvasScaler {
public:
    static constexpr float REFERENCE_WIDTH = 480.0f;
    static constexpr float REFERENCE_HEIGHT = 800.0f;

    CanvasScaler()
        : CanvasScaler(static_cast<int>(REFERENCE_WIDTH), static_cast<int>(REFERENCE_HEIGHT)) {}
    CanvasScaler(int outputWidth, int outputHeight);

    // The scaler of the frame being laid out and drawn; the scene drawer updates it from the
    // renderer's output size each frame.
    static const CanvasScaler& Current();
    static void SetCurrent(int outputWidth, int outputHeight);

    int outputWidth() const { return outputWidth_; }
    int outputHeight() const { return outputHeight_; }
    // Output pixels per canvas unit.
    float scale() const { return scale_; }
    // Where the reference area's upper-left corner lands, in pixels.
    Vector2 offset() const { return offset_; }

    Vector2 CanvasToPixel(Vector2 canvas) const;
    Vector2 PixelToCanvas(Vector2 pixel) const;
    // The same map as CanvasToPixel, to compose with a local-to-canvas transform.
    Affine CanvasToPixelMatrix() const;

    // The reference area, in canvas units.
    static constexpr Rect ReferenceRect() { return {0, 0, REFERENCE_WIDTH, REFERENCE_HEIGHT}; }
    // The whole output in canvas units: wider than the reference area on a wide window,
    // taller on a tall one.
    Rect VisibleRect() const;

private:
    int outputWidth_;
    int outputHeight_;
    float scale_;
    Vector2 offset_;
};

}  // namespace platform
