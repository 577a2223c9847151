#pragma once

#include <functional>

#include "platform/core/rect.h"
#include "platform/core/transform.h"
#include "platform/core/vector2.h"

namespace platform {

// Maps the portrait reference canvas (480 x 800 units, y up, origin at the lower left of the
// reference area) to output pixels (y down): one uniform scale that fits the reference area
// in the output, centred, with letterbox margins on the long side.
//
// The platform may reserve bands of output pixels at the top and bottom for views of its own
// (the ads banner): the reference area is then fitted into the output less those bands, and
// the visible rectangle that expanded canvases cover leaves them out too.
class CanvasScaler {
public:
    static constexpr float REFERENCE_WIDTH = 480.0f;
    static constexpr float REFERENCE_HEIGHT = 800.0f;

    // Output pixels kept out of the game's area, at the output's top and bottom edges.
    struct Reserved {
        int top = 0;
        int bottom = 0;
        bool operator==(const Reserved&) const = default;
    };
    // What to reserve for an output of a given size; asked each time the output is laid out.
    using ReserveRule = std::function<Reserved(int outputWidth, int outputHeight)>;

    CanvasScaler()
        : CanvasScaler(static_cast<int>(REFERENCE_WIDTH), static_cast<int>(REFERENCE_HEIGHT)) {}
    CanvasScaler(int outputWidth, int outputHeight) : CanvasScaler(outputWidth, outputHeight, {}) {}
    CanvasScaler(int outputWidth, int outputHeight, Reserved reserved);

    // The scaler of the frame being laid out and drawn; the scene drawer updates it from the
    // renderer's output size each frame, with the bands the reserve rule asks for.
    static const CanvasScaler& Current();
    static void SetCurrent(int outputWidth, int outputHeight);
    // Null clears the rule: nothing is reserved.
    static void SetReserveRule(ReserveRule rule);

    int outputWidth() const { return outputWidth_; }
    int outputHeight() const { return outputHeight_; }
    Reserved reserved() const { return reserved_; }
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
    // The output less the reserved bands, in canvas units: wider than the reference area on a
    // wide window, taller on a tall one.
    Rect VisibleRect() const;
    // The whole output, reserved bands included, in canvas units.
    Rect WindowRect() const;

private:
    int outputWidth_;
    int outputHeight_;
    Reserved reserved_;
    float scale_;
    Vector2 offset_;
};

}  // namespace platform
