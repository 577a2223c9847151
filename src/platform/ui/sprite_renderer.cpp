/*
 * Builds a sprite's quad afresh on each draw, carrying it from local units through the object's
 * world matrix, the camera's projection and the canvas scaler into output pixels.
 */
#include "platform/ui/sprite_renderer.h"

#include "platform/core/transform.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_mesh.h"

namespace platform {

Vector2 SpriteRenderer::ProjectedPosition(const Camera& camera) const {
    return camera.Project(transform().position());
}

void SpriteRenderer::BuildMesh(UiMesh& mesh, const CanvasScaler& scaler,
                               const Camera& camera) const {
    Vector2 size = sprite_ != nullptr ? sprite_->size() : Vector2{};
    Affine world = transform().LocalToWorld();
    float k = camera.DepthScale(world.z);
    if (color_.a <= 0 || size.x <= 0 || size.y <= 0 || k <= 0) {
        mesh.Clear();
        return;
    }
    // At the object's depth the projection is a uniform scale about the camera's axis.
    Affine projection;
    projection.a = k;
    projection.d = k;
    // With k = 0.5, a camera at x = 10 and a projection centre of 0, the shift is -5, so a sprite
    // at x = 10 lands at 5 - 5 = 0.
    Vector2 shift = camera.projectionCentre() - camera.position().XY() * k;
    projection.tx = shift.x;
    projection.ty = shift.y;
    mesh.Begin(scaler.CanvasToPixelMatrix() * projection * world, sprite_.get(), color_);
    // A flip starts at the far edge with a negative extent: flipX runs u from 1 to 0 while the
    // quad stays put.
    Rect uv{flipX_ ? 1.0f : 0.0f, flipY_ ? 1.0f : 0.0f, flipX_ ? -1.0f : 1.0f,
            flipY_ ? -1.0f : 1.0f};
    mesh.Quad({-size.x / 2, -size.y / 2, size.x, size.y}, uv);
}

void SpriteRenderer::Draw(Renderer& renderer, const CanvasScaler& scaler,
                          const Camera& camera) const {
    static UiMesh mesh;
    BuildMesh(mesh, scaler, camera);
    mesh.Draw(renderer);
}

}  // namespace platform
