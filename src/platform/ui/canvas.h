#pragma once

#include "platform/core/component.h"
#include "platform/core/vector2.h"

namespace platform {

class CanvasScaler;

// The root of a UI tree (on a GameObject::CreateUI root). It draws its whole subtree in
// hierarchy order, interleaved with world sprites and other canvases by sortingOrder.
// Its root rectangle is the 480 x 800 reference area, or with expandToScreen the whole
// output (less the bands the platform reserves for its own views, such as the ads banner), so
// elements anchored to an edge follow the real screen edge; with coverWindow as well it takes
// in those bands, for overlays that must hide everything. A canvas that is not expanded is
// clipped to the reference area, in drawing and in hit tests alike.
// A Canvas below another canvas adds nothing: its subtree belongs to the outer one.
class Canvas : public Component {
public:
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool expandToScreen() const { return expandToScreen_; }
    void SetExpandToScreen(bool expand);
    bool coverWindow() const { return coverWindow_; }
    // An expanded canvas over the whole window, reserved bands included.
    void SetCoverWindow(bool cover);

    // Sets the root rectangle for `scaler`; run by each drawing and hit-test pass.
    void ApplyLayout(const CanvasScaler& scaler);
    // True when a canvas-space point is inside what this canvas may draw on.
    bool Covers(Vector2 canvasPoint) const;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    int sortingOrder_ = 0;
    bool expandToScreen_ = false;
    bool coverWindow_ = false;
};

}  // namespace platform
