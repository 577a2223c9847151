#pragma once

#include <utility>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/render/sprite.h"

namespace platform {

class Camera;
class CanvasScaler;
class Renderer;
class UiMesh;

// A sprite in the world, centred on its object and seen through the camera: its drawn size
// is the sprite's size times the object's scale times the depth scale at the object's z.
// World sprites and canvases are drawn interleaved by sorting order.
class SpriteRenderer : public Component {
public:
    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }

    // Where the object's origin appears on the canvas.
    Vector2 ProjectedPosition(const Camera& camera) const;
    // The triangles drawn for `camera` and `scaler`; empty when nothing would show.
    void BuildMesh(UiMesh& mesh, const CanvasScaler& scaler, const Camera& camera) const;
    void Draw(Renderer& renderer, const CanvasScaler& scaler, const Camera& camera) const;

private:
    SpritePtr sprite_;
    Color color_ = Color::White();
    int sortingOrder_ = 0;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace platform
