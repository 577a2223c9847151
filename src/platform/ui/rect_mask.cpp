/*
 * Sets the renderer's clip for a masked subtree and puts the outer clip back after it.
 * RectMask::Draw runs before the children and sets the clip with its own rectangle included; the
 * RectMaskEnd child made in Awake draws last and sets the clip without it. Both get the clip from
 * ClipFor, which works it out afresh from the canvas and the masks up the parent chain, so no
 * stack of clips has to be kept in balance.
 */
#include "platform/ui/rect_mask.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"

namespace platform {
namespace {

// Drawn after the mask's other children: puts back the clip that was in force above it.
class RectMaskEnd : public Graphic {
public:
    RectMaskEnd() { SetRaycastTarget(false); }
    bool HitTest(Vector2) const override { return false; }
    void Draw(Renderer& renderer, const CanvasScaler& scaler) override {
        const GameObject* mask = gameObject().parent();
        if (mask != nullptr)
            renderer.SetClip(RectMask::ClipFor(*mask, false, scaler));
    }
};

PixelRect ToPixels(Vector2 min, Vector2 max, const CanvasScaler& scaler) {
    // Canvas y runs up, pixels down.
    const Vector2 a = scaler.CanvasToPixel(min), b = scaler.CanvasToPixel(max);
    // Rounds the edges and takes the size from them, so two rectangles that share an edge on the
    // canvas share it in pixels too, with no gap or overlap.
    const int left = static_cast<int>(std::lround(std::min(a.x, b.x)));
    const int top = static_cast<int>(std::lround(std::min(a.y, b.y)));
    const int right = static_cast<int>(std::lround(std::max(a.x, b.x)));
    const int bottom = static_cast<int>(std::lround(std::max(a.y, b.y)));
    return {left, top, right - left, bottom - top};
}

// Rectangles that do not meet give a size of 0, never a negative one. For x, 0 to 100 against 60
// to 160 gives left 60 and width 40.
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// The clip is an upright rectangle, so a rotated mask clips to the box around its corners.
PixelRect BoundsOf(const RectTransform& rect, const CanvasScaler& scaler) {
    const auto corners = rect.WorldCorners();
    Vector2 min = corners[0], max = corners[0];
    for (const Vector2& c : corners) {
        min = {std::min(min.x, c.x), std::min(min.y, c.y)};
        max = {std::max(max.x, c.x), std::max(max.y, c.y)};
    }
    return ToPixels(min, max, scaler);
}

// What the scene drawer clips a canvas to: its reference area unless it covers the screen.
std::optional<PixelRect> CanvasClip(const GameObject& object, const CanvasScaler& scaler) {
    // The walk does not stop at the first hit: the outermost enabled canvas decides.
    const Canvas* root = nullptr;
    for (const GameObject* p = &object; p != nullptr; p = p->parent()) {
        if (const auto* canvas = p->GetComponent<Canvas>(); canvas && canvas->enabled())
            root = canvas;
    }
    if (root == nullptr || root->expandToScreen())
        return std::nullopt;
    const Rect area = CanvasScaler::ReferenceRect();
    return ToPixels(area.Min(), area.Max(), scaler);
}

}  // namespace

void RectMask::Awake() {
    end_ = GameObject::CreateUI("MaskEnd", &gameObject());
    end_->AddComponent<RectMaskEnd>();
}

bool RectMask::Lets(Vector2 canvasPoint) const {
    const RectTransform* rect = rectTransform();
    return !enabled() || rect == nullptr || rect->Contains(canvasPoint);
}

void RectMask::KeepEndLast() {
    // Past this check the marker is a child of this object, so there is at least one child and the
    // index below is valid.
    if (end_ == nullptr || end_->destroyed() || end_->parent() != &gameObject())
        return;
    GameObject& self = gameObject();
    if (self.GetChild(self.childCount() - 1) != end_)
        end_->SetAsLastSibling();
}

// Drawn before the children, which the scene drawer draws next and the end marker closes.
void RectMask::Draw(Renderer& renderer, const CanvasScaler& scaler) {
    // Done on each draw because children added since the last frame come after the marker and
    // would be drawn with the clip already lifted.
    KeepEndLast();
    renderer.SetClip(ClipFor(gameObject(), true, scaler));
}

std::optional<PixelRect> RectMask::ClipFor(const GameObject& object, bool includeOwn,
                                           const CanvasScaler& scaler) {
    // Starts from the canvas area and narrows it with each mask on the way up. Without either, the
    // result stays empty, which means no clip.
    std::optional<PixelRect> clip = CanvasClip(object, scaler);
    for (const GameObject* p = includeOwn ? &object : object.parent(); p != nullptr;
         p = p->parent()) {
        const auto* mask = p->GetComponent<RectMask>();
        if (mask == nullptr || !mask->enabled() || p->rectTransform() == nullptr ||
            !p->activeInHierarchy())
            continue;
        const PixelRect own = BoundsOf(*p->rectTransform(), scaler);
        clip = clip ? Intersect(*clip, own) : own;
    }
    return clip;
}

}  // namespace platform
