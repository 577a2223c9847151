#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/render/mesh_painter.h"
#include "platform/render/mesh_shape.h"

// The pictures the painter keeps of what repeats: how they are keyed, made and drawn.
namespace platform {

using namespace mesh_shape;

namespace {

// A mesh larger than a couple of outputs is drawn as it is.
constexpr long PICTURE_MAX_OUTPUTS = 2;
constexpr int PICTURE_MAX_SIDE = 8192;
constexpr int PICTURE_ALPHA_STEP = 8;
constexpr int TURN_STEPS = 256;
constexpr float MIN_TURNED_SCALE = 0.35f;

}  // namespace

std::shared_ptr<Texture> MeshPainter::MakePicture(int width, int height, bool opaque,
                                                  const std::function<void()>& draw) {
    SDL_Texture* picture = SDL_CreateTexture(native_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (picture == nullptr)
        return nullptr;
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    if (SDL_SetRenderTarget(native_, picture) != 0) {
        SDL_DestroyTexture(picture);
        return nullptr;
    }
    SDL_SetRenderDrawColor(native_, 0, 0, 0, 0);
    SDL_RenderClear(native_);
    // Written as they are, tint and all: the picture is then blended once, like the draw.
    madePicture_ = true;
    makingPicture_ = true;
    draw();
    makingPicture_ = false;
    std::vector<std::uint32_t> pixels;
    if (keepsPixels_) {
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        if (SDL_RenderReadPixels(native_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 width * 4) != 0)
            pixels.clear();
    }
    SDL_SetRenderTarget(native_, nullptr);
    auto made = std::make_shared<Texture>(picture, width, height, lifetime_, opaque);
    made->KeepPixels(std::move(pixels));
    return made;
}

// The bytes that decide a picture, in the scratch key: kind, texture, then the rest.
void MeshPainter::BeginKey(char kind, const Texture& texture) {
    key_.clear();
    AddKey(&kind, sizeof kind);
    const std::uint64_t id = texture.id();
    AddKey(&id, sizeof id);
}

void MeshPainter::AddKey(const void* data, size_t size) {
    const auto* bytes = static_cast<const std::byte*>(data);
    key_.insert(key_.end(), bytes, bytes + size);
}

// The colour a picture is made in: its alpha in steps of 1/32, so that a highlight fading
// the same way after every match finds the pictures of its steps again (and draws them
// without the alpha modulation that costs the software renderer several times a copy).
Rgba MeshPainter::PictureColour(Color color) {
    Rgba c = ToRgba(color);
    c.a = static_cast<std::uint8_t>(
        std::min(255, (c.a + PICTURE_ALPHA_STEP / 2) / PICTURE_ALPHA_STEP * PICTURE_ALPHA_STEP));
    return c;
}

bool MeshPainter::PictureFits(int w, int h) const {
    const long outputArea = static_cast<long>(outputWidth()) * outputHeight();
    return w <= PICTURE_MAX_SIDE && h <= PICTURE_MAX_SIDE &&
           static_cast<long>(w) * h <= PICTURE_MAX_OUTPUTS * outputArea;
}

// A scaled, flipped or tinted copy, as a picture of its size in whole pixels (where the
// software renderer puts it too).
bool MeshPainter::DrawCopyPicture(const Texture& texture, const Copy& copy) {
    const int w = static_cast<int>(copy.w), h = static_cast<int>(copy.h);
    if (w <= 0 || h <= 0 || !PictureFits(w, h))
        return false;
    const Rgba c = PictureColour(copy.color);
    BeginKey('c', texture);
    const int rect[] = {copy.srcX, copy.srcY, copy.srcW, copy.srcH, w, h, copy.flip};
    AddKey(rect, sizeof rect);
    AddKey(&c, sizeof c);
    const Copy shown{0, 0, w, h, copy.x, copy.y, static_cast<float>(w), static_cast<float>(h)};
    if (const Texture* picture = pictures_.Find(key_, frame_)) {
        DrawCopy(*picture, shown);
        return true;
    }
    if (!pictures_.Repeats(key_, frame_))
        return false;
    Copy inside = copy;
    inside.x = 0, inside.y = 0, inside.w = static_cast<float>(w), inside.h = static_cast<float>(h);
    inside.color = Color::FromRgb(c.r, c.g, c.b, c.a);
    auto picture =
        MakePicture(w, h, texture.opaque() && c.a == 255, [&] { DrawCopy(texture, inside); });
    if (picture == nullptr)
        return false;
    pictures_.Store(key_, picture, frame_);
    DrawCopy(*picture, shown);
    return true;
}

// A mesh of several pieces, as a picture of its bounds in whole pixels; the mesh is kept
// relative to that corner, so the same mesh elsewhere on a whole pixel reuses it.
bool MeshPainter::DrawMeshPicture(const Texture& texture, std::span<const Vertex> vertices,
                                  std::span<const int> indices) {
    const Bounds b = BoundsOf(vertices);
    const int x = static_cast<int>(std::floor(b.x0)), y = static_cast<int>(std::floor(b.y0));
    const int w = static_cast<int>(std::ceil(b.x1)) - x, h = static_cast<int>(std::ceil(b.y1)) - y;
    if (w <= 0 || h <= 0 || !PictureFits(w, h))
        return false;
    shifted_.assign(vertices.begin(), vertices.end());
    for (Vertex& v : shifted_) {
        v.position = v.position - Vector2{static_cast<float>(x), static_cast<float>(y)};
        const Rgba c = PictureColour(v.color);
        v.color = Color::FromRgb(c.r, c.g, c.b, c.a);
    }
    BeginKey('m', texture);
    AddKey(shifted_.data(), shifted_.size() * sizeof(Vertex));
    AddKey(indices.data(), indices.size_bytes());
    const Copy shown{0,
                     0,
                     w,
                     h,
                     static_cast<float>(x),
                     static_cast<float>(y),
                     static_cast<float>(w),
                     static_cast<float>(h)};
    if (const Texture* picture = pictures_.Find(key_, frame_)) {
        DrawCopy(*picture, shown);
        return true;
    }
    if (!pictures_.Repeats(key_, frame_))
        return false;
    auto picture = MakePicture(w, h, false, [&] { DrawDirect(texture, shifted_, indices, false); });
    if (picture == nullptr)
        return false;
    pictures_.Store(key_, picture, frame_);
    DrawCopy(*picture, shown);
    return true;
}

// A whole texture turned (a spark flying off at its own angle) is drawn from a picture of it
// turned at its own size, the turn in steps of 1/256 of a circle, scaled to the size shown:
// the software renderer's triangles cost several times that copy.
bool MeshPainter::DrawTurnedPicture(const Texture& texture, std::span<const Vertex> vertices,
                                    std::span<const int> indices) {
    const auto turn = TurnOf(texture, vertices, indices);
    // A picture far larger than what is shown is not worth making.
    if (!turn || turn->scale < MIN_TURNED_SCALE ||
        !PictureFits(texture.width() * 3 / 2, texture.height() * 3 / 2))
        return false;
    const Rgba c = PictureColour(vertices[0].color);
    BeginKey('r', texture);
    const int shape[] = {turn->step, turn->mirrored ? 1 : 0};
    AddKey(shape, sizeof shape);
    const Rgba rgb{c.r, c.g, c.b, 255};
    AddKey(&rgb, sizeof rgb);
    const Color colour = Color::FromRgb(c.r, c.g, c.b);
    const Texture* picture = pictures_.Find(key_, frame_);
    std::shared_ptr<Texture> made;
    if (picture == nullptr) {
        if (!pictures_.Repeats(key_, frame_))
            return false;
        made = MakeTurnedPicture(texture, *turn, colour);
        if (made == nullptr)
            return false;
        pictures_.Store(key_, made, frame_);
        picture = made.get();
    }
    const float w = static_cast<float>(picture->width()) * turn->scale;
    const float h = static_cast<float>(picture->height()) * turn->scale;
    Copy shown{
        0, 0, picture->width(), picture->height(), turn->centre.x - w / 2, turn->centre.y - h / 2,
        w, h};
    shown.color = Color::FromRgb(255, 255, 255, c.a);
    DrawCopy(*picture, shown);
    return true;
}

// The turn, mirror and scale that map the texture's rectangle onto a quad, when it is one
// without shear or stretch.
std::optional<MeshPainter::Turn> MeshPainter::TurnOf(const Texture& texture,
                                                     std::span<const Vertex> vertices,
                                                     std::span<const int> indices) {
    if (vertices.size() != 4 || indices.size() != 6 || !OneColour(vertices))
        return std::nullopt;
    const Vertex* at[2][2] = {};  // by texture corner: [u][v]
    for (const Vertex& v : vertices) {
        const bool u1 = std::fabs(v.uv.x - 1) < 1e-5f, v1 = std::fabs(v.uv.y - 1) < 1e-5f;
        if ((!u1 && std::fabs(v.uv.x) > 1e-5f) || (!v1 && std::fabs(v.uv.y) > 1e-5f) ||
            at[u1][v1] != nullptr)
            return std::nullopt;
        at[u1][v1] = &v;
    }
    const Vector2 origin = at[0][0]->position;
    const Vector2 across = at[1][0]->position - origin, down = at[0][1]->position - origin;
    const Vector2 corner = at[1][1]->position - origin;
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    const float sx = std::hypot(across.x, across.y) / tw, sy = std::hypot(down.x, down.y) / th;
    const float dot = across.x * down.x + across.y * down.y;
    if (sx <= 0 || std::fabs(sx - sy) > 0.02f * sx ||
        std::fabs(dot) > 0.01f * std::hypot(across.x, across.y) * std::hypot(down.x, down.y) ||
        std::hypot(corner.x - across.x - down.x, corner.y - across.y - down.y) > 0.01f)
        return std::nullopt;
    Turn turn;
    constexpr float STEPS = TURN_STEPS;
    const float angle = std::atan2(across.y, across.x);
    turn.step = static_cast<int>(std::lround(angle / (2 * std::numbers::pi_v<float>)*STEPS)) &
                (static_cast<int>(STEPS) - 1);
    turn.mirrored = across.x * down.y - across.y * down.x < 0;
    turn.scale = sx;
    turn.centre = origin + (across + down) / 2;
    return turn;
}

std::shared_ptr<Texture> MeshPainter::MakeTurnedPicture(const Texture& texture, const Turn& turn,
                                                        Color colour) {
    const float angle = static_cast<float>(turn.step) / TURN_STEPS * 2 * std::numbers::pi_v<float>;
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    const Vector2 across{std::cos(angle) * tw, std::sin(angle) * tw};
    Vector2 down{-std::sin(angle) * th, std::cos(angle) * th};
    if (turn.mirrored)
        down = -down;
    const int w = static_cast<int>(std::ceil(std::fabs(across.x) + std::fabs(down.x))) + 2;
    const int h = static_cast<int>(std::ceil(std::fabs(across.y) + std::fabs(down.y))) + 2;
    const Vector2 origin =
        Vector2{static_cast<float>(w), static_cast<float>(h)} / 2 - (across + down) / 2;
    const Vertex quad[] = {{origin, colour, {0, 0}},
                           {origin + across, colour, {1, 0}},
                           {origin + across + down, colour, {1, 1}},
                           {origin + down, colour, {0, 1}}};
    static constexpr int QUAD[] = {0, 1, 2, 0, 2, 3};
    return MakePicture(w, h, false, [&] { DrawDirect(texture, quad, QUAD, false); });
}

}  // namespace platform
