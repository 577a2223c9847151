#pragma once

#include <span>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/core/transform.h"
#include "platform/render/sprite.h"
#include "platform/render/vertex.h"

namespace platform {

class Renderer;
class Texture;

// The triangles of one draw call, built in an element's local space (y up) and stored in
// output pixels. Texture coordinates are given relative to the picture (0..1, y up) and cut
// from its place in the texture here. Kept between frames so drawing does not allocate.
class UiMesh {
public:
    // Starts a new batch; `textureUv` is the picture's rectangle in the texture's 0..1
    // coordinates (y down, as textures are stored).
    void Begin(const Affine& localToPixel, const Texture* texture, Rect textureUv, Color color);
    // The same for a sprite, whose pixels the renderer finds when the mesh is drawn; a null
    // sprite draws flat colour. The sprite must live until then.
    void Begin(const Affine& localToPixel, const Sprite* sprite, Color color);

    // Empties the batch, so drawing it draws nothing.
    void Clear();

    int Add(Vector2 local, Vector2 uv);
    void Triangle(int a, int b, int c);
    // A rectangle and the part of the picture it shows.
    void Quad(Rect local, Rect uv);

    void Draw(Renderer& renderer) const;

    const Texture* texture() const { return texture_; }
    const Sprite* sprite() const { return sprite_; }
    std::span<const Vertex> vertices() const { return vertices_; }
    std::span<const int> indices() const { return indices_; }

private:
    Affine toPixel_;
    const Texture* texture_ = nullptr;
    const Sprite* sprite_ = nullptr;
    Rect textureUv_{0, 0, 1, 1};
    Color color_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace platform
