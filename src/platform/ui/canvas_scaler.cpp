#include "platform/ui/canvas_scaler.h"

#include <algorithm>

#include "platform/core/reset_registry.h"

namespace platform {
namespace {

CanvasScaler& CurrentSlot() {
    static CanvasScaler scaler;
    return scaler;
}

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "CanvasScaler",
                       [] { CurrentSlot() = CanvasScaler{}; });

}  // namespace

CanvasScaler::CanvasScaler(int outputWidth, int outputHeight)
    // A minimised window can report zero; one pixel keeps the maps invertible.
    : outputWidth_(std::max(outputWidth, 1)), outputHeight_(std::max(outputHeight, 1)) {
    float w = static_cast<float>(outputWidth_);
    float h = static_cast<float>(outputHeight_);
    scale_ = std::min(w / REFERENCE_WIDTH, h / REFERENCE_HEIGHT);
    offset_ = {(w - REFERENCE_WIDTH * scale_) / 2, (h - REFERENCE_HEIGHT * scale_) / 2};
}

const CanvasScaler& CanvasScaler::Current() {
    return CurrentSlot();
}

void CanvasScaler::SetCurrent(int outputWidth, int outputHeight) {
    CanvasScaler& slot = CurrentSlot();
    if (slot.outputWidth_ != outputWidth || slot.outputHeight_ != outputHeight)
        slot = CanvasScaler(outputWidth, outputHeight);
}

Vector2 CanvasScaler::CanvasToPixel(Vector2 canvas) const {
    return {offset_.x + canvas.x * scale_, offset_.y + (REFERENCE_HEIGHT - canvas.y) * scale_};
}

Vector2 CanvasScaler::PixelToCanvas(Vector2 pixel) const {
    return {(pixel.x - offset_.x) / scale_, REFERENCE_HEIGHT - (pixel.y - offset_.y) / scale_};
}

Affine CanvasScaler::CanvasToPixelMatrix() const {
    Affine m;
    m.a = scale_;
    m.d = -scale_;
    m.tx = offset_.x;
    m.ty = offset_.y + REFERENCE_HEIGHT * scale_;
    return m;
}

Rect CanvasScaler::VisibleRect() const {
    return {-offset_.x / scale_, -offset_.y / scale_, outputWidth_ / scale_,
            outputHeight_ / scale_};
}

}  // namespace platform
