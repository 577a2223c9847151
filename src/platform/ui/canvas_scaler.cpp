/*
 * Fits the reference area into the output and converts points between canvas units and pixels. The
 * constructor derives one scale and offset from the output size and the reserved bands, and the
 * maps and rectangles are computed from those. One shared scaler serves as the current one:
 * SetCurrent asks the shared reserve rule and replaces the scaler when the size or bands differ,
 * so it has to run before Current() reflects a new output size.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <utility>

#include "platform/core/reset_registry.h"

#include "platform/core/reset_registry.h"

namespace platform {
namespace {

CanvasScaler& CurrentSlot() {
    static CanvasScaler scaler;
    return scaler;
}

CanvasScaler::ReserveRule& RuleSlot() {
    static CanvasScaler::ReserveRule rule;
    return rule;
}

// A fresh process lays out for the reference window, with nothing reserved.
[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "CanvasScaler", [] {
        CanvasScaler::SetReserveRule(nullptr);
        CurrentSlot() = CanvasScaler();
    });

}  // namespace

CanvasScaler::CanvasScaler(int outputWidth, int outputHeight, Reserved reserved)
    // A minimised window can report zero; one pixel keeps the maps invertible.
    : outputWidth_(std::max(outputWidth, 1)), outputHeight_(std::max(outputHeight, 1)) {
    // At least one pixel row stays the game's, whatever is asked for.
    reserved_.top = std::clamp(reserved.top, 0, outputHeight_ - 1);
    // The top band is served first and the bottom gets what is left: at height 100 with 80 and 50
    // asked for, top stays 80 and bottom becomes 100 - 1 - 80 = 19.
    reserved_.bottom = std::clamp(reserved.bottom, 0, outputHeight_ - 1 - reserved_.top);
    float w = static_cast<float>(outputWidth_);
    float h = static_cast<float>(outputHeight_ - reserved_.top - reserved_.bottom);
    // The smaller ratio wins so that both dimensions fit. A 960 x 1800 output with no bands gives
    // min(2, 2.25) = 2, and the offset becomes (0, (1800 - 1600) / 2) = (0, 100).
    scale_ = std::min(w / REFERENCE_WIDTH, h / REFERENCE_HEIGHT);
    offset_ = {(w - REFERENCE_WIDTH * scale_) / 2,
               static_cast<float>(reserved_.top) + (h - REFERENCE_HEIGHT * scale_) / 2};
}

const CanvasScaler& CanvasScaler::Current() {
    return CurrentSlot();
}

void CanvasScaler::SetCurrent(int outputWidth, int outputHeight) {
    const ReserveRule& rule = RuleSlot();
    Reserved reserved = rule ? rule(outputWidth, outputHeight) : Reserved{};
    // The slot is assigned in place, so a reference obtained from Current() sees the new values
    // too.
    CanvasScaler& slot = CurrentSlot();
    if (slot.outputWidth_ != outputWidth || slot.outputHeight_ != outputHeight ||
        slot.reserved_ != reserved)
        slot = CanvasScaler(outputWidth, outputHeight, reserved);
}

void CanvasScaler::SetReserveRule(ReserveRule rule) {
    RuleSlot() = std::move(rule);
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
    // The negative d flips y, and ty is the pixel row of canvas y = 0: at scale 2 and offset y 100
    // that is 100 + 800 * 2 = 1700.
    m.d = -scale_;
    m.tx = offset_.x;
    m.ty = offset_.y + REFERENCE_HEIGHT * scale_;
    return m;
}

Rect CanvasScaler::VisibleRect() const {
    const float top = static_cast<float>(reserved_.top);
    const float bottom = static_cast<float>(outputHeight_ - reserved_.bottom);
    const Vector2 upperLeft = PixelToCanvas({0.0f, top});
    const Vector2 lowerLeft = PixelToCanvas({0.0f, bottom});
    return {upperLeft.x, lowerLeft.y, outputWidth_ / scale_, (bottom - top) / scale_};
}

Rect CanvasScaler::WindowRect() const {
    // The lower edge is the output's last row edge, with y flipped. For 960 x 1800 with 200 pixels
    // reserved at the bottom, scale is 2 and offset 0, so y is 800 - 900 = -100 and the height
    // 900, while VisibleRect gives 0 and 800.
    const Vector2 lowerLeft = PixelToCanvas({0.0f, static_cast<float>(outputHeight_)});
    return {lowerLeft.x, lowerLeft.y, outputWidth_ / scale_, outputHeight_ / scale_};
}

}  // namespace platform
