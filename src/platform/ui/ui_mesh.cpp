#include "platform/ui/ui_mesh.h"

#include <cmath>

#include "platform/render/renderer.h"
#include "platform/render/sprite_library.h"
#include "platform/render/texture.h"

namespace platform {

void UiMesh::Begin(const Affine& localToPixel, const Texture* texture, Rect textureUv,
                   Color color) {
    toPixel_ = localToPixel;
    texture_ = texture;
    sprite_ = nullptr;
    textureUv_ = textureUv;
    color_ = color;
    vertices_.clear();
    indices_.clear();
}

void UiMesh::Begin(const Affine& localToPixel, const Sprite* sprite, Color color) {
    Begin(localToPixel, nullptr, {0, 0, 1, 1}, color);
    sprite_ = sprite;
}

void UiMesh::Clear() {
    vertices_.clear();
    indices_.clear();
}

int UiMesh::Add(Vector2 local, Vector2 uv) {
    // The picture's v runs up like the local space; the texture's runs down.
    Vector2 textureUv = {textureUv_.x + uv.x * textureUv_.width,
                         textureUv_.y + (1 - uv.y) * textureUv_.height};
    vertices_.push_back({toPixel_.Apply(local), color_, textureUv});
    return static_cast<int>(vertices_.size()) - 1;
}

void UiMesh::Triangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void UiMesh::Quad(Rect local, Rect uv) {
    if (local.width == 0 || local.height == 0)
        return;
    int ll = Add(local.Min(), uv.Min());
    int ul = Add({local.x, local.y + local.height}, {uv.x, uv.y + uv.height});
    int ur = Add(local.Max(), uv.Max());
    int lr = Add({local.x + local.width, local.y}, {uv.x + uv.width, uv.y});
    bool quarterTurn = std::fabs(toPixel_.a) + std::fabs(toPixel_.d) <
                       1e-4f * (std::fabs(toPixel_.b) + std::fabs(toPixel_.c));
    if (quarterTurn && (texture_ != nullptr || sprite_ != nullptr)) {
        // SDL's software renderer redraws two triangles that form an upright rectangle as a
        // plain copy and so loses a quarter turn of the picture; a centre vertex avoids that.
        int centre = Add(local.Center(), uv.Center());
        Triangle(centre, ll, ul);
        Triangle(centre, ul, ur);
        Triangle(centre, ur, lr);
        Triangle(centre, lr, ll);
        return;
    }
    Triangle(ll, ul, ur);
    Triangle(ll, ur, lr);
}

void UiMesh::Draw(Renderer& renderer) const {
    if (indices_.empty())
        return;
    const Texture* texture = texture_;
    if (sprite_ != nullptr) {
        texture = renderer.sprites().Pixels(*sprite_);
        // Pixels that cannot be had draw nothing rather than a flat box.
        if (texture == nullptr)
            return;
    }
    renderer.DrawGeometry(texture, vertices_, indices_);
}

}  // namespace platform
