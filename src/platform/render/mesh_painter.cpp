#include "platform/render/mesh_painter.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/fast_blend.h"
#include "platform/render/mesh_shape.h"
#include "platform/render/triangle_split.h"

namespace platform {

using namespace mesh_shape;

namespace {

// Pictures may hold this many outputs' worth of pixels: a round's breads in every size along
// the conveyor need more than eight, which made and dropped about seven pictures a frame.
constexpr size_t PICTURE_BUDGET_OUTPUTS = 16;
constexpr std::uint64_t PICTURE_TRIM_FRAMES = 30;

SDL_Color Sdl(Rgba c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

MeshPainter::MeshPainter(SDL_Renderer* native, SDL_Surface* surface,
                         std::weak_ptr<const void> lifetime)
    : native_(native), surface_(surface), lifetime_(std::move(lifetime)), pictures_(0) {
    SDL_SetRenderDrawBlendMode(native_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ =
        SDL_GetRendererInfo(native_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    keepsPixels_ = software_ && surface_ != nullptr &&
                   surface_->format->format == SDL_PIXELFORMAT_ARGB8888 && FastBlend::Available();
    pictures_.SetBudget(static_cast<size_t>(outputWidth()) * static_cast<size_t>(outputHeight()) *
                        4 * PICTURE_BUDGET_OUTPUTS);
}

MeshPainter::~MeshPainter() = default;

int MeshPainter::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(native_, &w, &h);
    return w;
}

int MeshPainter::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(native_, &w, &h);
    return h;
}

DrawStats MeshPainter::TakeStats() {
    DrawStats taken = stats_;
    stats_ = {};
    return taken;
}

bool MeshPainter::TakeProvisional() {
    const bool was = provisional_;
    provisional_ = false;
    return was;
}

void MeshPainter::TakeRepainted(Damage& damage) {
    for (const Repainted& r : repainted_)
        damage.AddAround(r.x0, r.y0, r.x1, r.y1, r.clip);
    repainted_.clear();
}

void MeshPainter::EndFrame(std::uint64_t frame) {
    frame_ = frame;
    if (frame % PICTURE_TRIM_FRAMES == 0) {
        pictures_.SetBudget(static_cast<size_t>(outputWidth()) *
                            static_cast<size_t>(outputHeight()) * 4 * PICTURE_BUDGET_OUTPUTS);
        pictures_.Trim(frame);
    }
}

// The clear waits for the first draw, which may turn out to be a new clear colour.
void MeshPainter::Clear(Color color) {
    SetClip(std::nullopt);
    clearColor_ = color;
    clearPending_ = true;
    drawnSinceClear_ = false;
}

void MeshPainter::SetClip(std::optional<PixelRect> clip) {
    clip_ = clip;
    if (!clip) {
        SDL_RenderSetClipRect(native_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, clip->width, clip->height};
    SDL_RenderSetClipRect(native_, &r);
}

void MeshPainter::FlushClear() {
    drawnSinceClear_ = true;
    if (!clearPending_)
        return;
    clearPending_ = false;
    Rgba c = ToRgba(clearColor_);
    SDL_RenderSetClipRect(native_, nullptr);
    SDL_SetRenderDrawColor(native_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(native_);
    if (clip_) {
        SDL_Rect r{clip_->x, clip_->y, clip_->width, clip_->height};
        SDL_RenderSetClipRect(native_, &r);
    }
}

bool MeshPainter::Covers(float x0, float y0, float x1, float y1) const {
    const float w = static_cast<float>(outputWidth()), h = static_cast<float>(outputHeight());
    if (!(x0 <= 0 && y0 <= 0 && x1 >= w && y1 >= h))
        return false;
    return !clip_ || (clip_->x <= 0 && clip_->y <= 0 && clip_->x + clip_->width >= w &&
                      clip_->y + clip_->height >= h);
}

void MeshPainter::Draw(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices) {
    if (texture == nullptr) {
        DrawFlat(vertices, indices);
        return;
    }
    if (texture->native() == nullptr) {
        SDL_SetError("a texture of a renderer that is gone");
        Count(-1);
        return;
    }
    madePicture_ = false;
    DrawTextured(*texture, vertices, indices);
    if (madePicture_) {
        const Bounds b = BoundsOf(vertices);
        repainted_.push_back({b.x0, b.y0, b.x1, b.y1, clip_});
    }
}

void MeshPainter::DrawTextured(const Texture& texture, std::span<const Vertex> vertices,
                               std::span<const int> indices) {
    const Bounds b = BoundsOf(vertices);
    const PixelRect area = clip_.value_or(PixelRect{0, 0, outputWidth(), outputHeight()});
    if (b.x1 <= static_cast<float>(area.x) || b.y1 <= static_cast<float>(area.y) ||
        b.x0 >= static_cast<float>(area.x + area.width) ||
        b.y0 >= static_cast<float>(area.y + area.height))
        return;
    const auto copy = AsCopy(texture, vertices, indices);
    // An opaque picture over the whole output (a backdrop) hides the clear colour entirely.
    if (!drawnSinceClear_ && copy && texture.opaque() && ToRgba(copy->color).a == 255 &&
        Covers(b.x0, b.y0, b.x1, b.y1))
        clearPending_ = false;
    FlushClear();
    if (copy) {
        DrawUpright(texture, *copy);
        return;
    }
    if (DrawTurnedPicture(texture, vertices, indices) ||
        DrawMeshPicture(texture, vertices, indices))
        return;
    DrawDirect(texture, vertices, indices);
}

void MeshPainter::DrawFlat(std::span<const Vertex> vertices, std::span<const int> indices) {
    const Bounds b = BoundsOf(vertices);
    const Rgba c = ToRgba(vertices[0].color);
    if (!OneColour(vertices) || !IsUprightRect(vertices, indices, b)) {
        FlushClear();
        static thread_local std::vector<SDL_Vertex> converted;
        converted.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i)
            converted[i] = {{vertices[i].position.x, vertices[i].position.y},
                            Sdl(ToRgba(vertices[i].color)),
                            {0, 0}};
        Count(SDL_RenderGeometry(
            native_, nullptr, converted.data(), static_cast<int>(converted.size()),
            indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size())));
        return;
    }
    if (c.a == 0)
        return;
    if (!drawnSinceClear_) {
        // Over nothing but the clear colour: a colour that covers everything is the new clear
        // colour, and the clear colour itself changes nothing.
        if (c.a == 255 && Covers(b.x0, b.y0, b.x1, b.y1)) {
            clearColor_ = vertices[0].color;
            clearPending_ = true;
            ++stats_.elided;
            return;
        }
        if (SameRgb(c, ToRgba(clearColor_)) && ToRgba(clearColor_).a == 255) {
            ++stats_.elided;
            return;
        }
    }
    FlushClear();
    SDL_SetRenderDrawColor(native_, c.r, c.g, c.b, c.a);
    if (c.a == 255)
        SDL_SetRenderDrawBlendMode(native_, SDL_BLENDMODE_NONE);
    SDL_FRect rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    Count(SDL_RenderFillRectF(native_, &rect));
    if (c.a == 255)
        SDL_SetRenderDrawBlendMode(native_, SDL_BLENDMODE_BLEND);
}

// An upright textured rectangle of one colour, drawn as a copy: cheaper than triangles,
// and SDL 2.26's software renderer crashes on some scaled rectangles given as geometry.
std::optional<MeshPainter::Copy> MeshPainter::AsCopy(const Texture& texture,
                                                     std::span<const Vertex> vertices,
                                                     std::span<const int> indices) {
    const Bounds b = BoundsOf(vertices);
    if (!IsUprightRect(vertices, indices, b) || !OneColour(vertices))
        return std::nullopt;
    // Each corner must carry the texture coordinate of the same corner of the source
    // rectangle: a flip is allowed, a rotation is not.
    float uAtX0 = 0, uAtX1 = 0, vAtY0 = 0, vAtY1 = 0;
    for (const Vertex& v : vertices) {
        const bool right = std::fabs(v.position.x - b.x1) < 0.01f;
        const bool bottom = std::fabs(v.position.y - b.y1) < 0.01f;
        (right ? uAtX1 : uAtX0) = v.uv.x;
        (bottom ? vAtY1 : vAtY0) = v.uv.y;
    }
    for (const Vertex& v : vertices) {
        const bool right = std::fabs(v.position.x - b.x1) < 0.01f;
        const bool bottom = std::fabs(v.position.y - b.y1) < 0.01f;
        if (std::fabs(v.uv.x - (right ? uAtX1 : uAtX0)) > 1e-5f ||
            std::fabs(v.uv.y - (bottom ? vAtY1 : vAtY0)) > 1e-5f)
            return std::nullopt;
    }
    Copy copy;
    if (uAtX1 < uAtX0)
        copy.flip |= SDL_FLIP_HORIZONTAL, std::swap(uAtX0, uAtX1);
    if (vAtY1 < vAtY0)
        copy.flip |= SDL_FLIP_VERTICAL, std::swap(vAtY0, vAtY1);
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    copy.srcX = static_cast<int>(std::lround(uAtX0 * tw));
    copy.srcY = static_cast<int>(std::lround(vAtY0 * th));
    copy.srcW = static_cast<int>(std::lround((uAtX1 - uAtX0) * tw));
    copy.srcH = static_cast<int>(std::lround((vAtY1 - vAtY0) * th));
    if (copy.srcW <= 0 || copy.srcH <= 0)
        return std::nullopt;
    copy.x = b.x0, copy.y = b.y0, copy.w = b.x1 - b.x0, copy.h = b.y1 - b.y0;
    copy.color = vertices[0].color;
    return copy;
}

// An upright copy as it is (whole pixels, untinted) is as cheap as it gets. Scaled, flipped
// or tinted, it is drawn from a picture once it repeats; until then an untinted one is
// stretched and then blended, which the software renderer does faster than both at once.
void MeshPainter::DrawUpright(const Texture& texture, const Copy& copy) {
    const Rgba c = ToRgba(copy.color);
    const bool untinted = copy.flip == SDL_FLIP_NONE && SameRgb(c, WHITE) && c.a == 255;
    const bool unscaled = std::fabs(copy.w - static_cast<float>(copy.srcW)) < 0.01f &&
                          std::fabs(copy.h - static_cast<float>(copy.srcH)) < 0.01f;
    if (untinted && unscaled) {
        DrawCopy(texture, copy);
        return;
    }
    if (DrawCopyPicture(texture, copy))
        return;
    if (untinted && DrawScaledInTwo(texture, copy))
        return;
    DrawCopy(texture, copy);
}

void MeshPainter::DrawCopy(const Texture& texture, const Copy& copy) {
    DrawCopy(texture, copy, texture.opaque());
}

void MeshPainter::DrawCopy(const Texture& texture, const Copy& copy, bool opaque) {
    if (!opaque && !makingPicture_ && BlendInMemory(texture, copy))
        return;
    SDL_Texture* native = texture.native();
    const Rgba c = ToRgba(copy.color);
    const bool tinted = !SameRgb(c, WHITE);
    if (tinted)
        SDL_SetTextureColorMod(native, c.r, c.g, c.b);
    if (c.a != 255)
        SDL_SetTextureAlphaMod(native, c.a);
    const bool blend = !makingPicture_ && !(opaque && c.a == 255);
    if (!blend)
        SDL_SetTextureBlendMode(native, SDL_BLENDMODE_NONE);
    SDL_Rect src{copy.srcX, copy.srcY, copy.srcW, copy.srcH};
    SDL_FRect dst{copy.x, copy.y, copy.w, copy.h};
    Count(copy.flip == SDL_FLIP_NONE ? SDL_RenderCopyF(native_, native, &src, &dst)
                                     : SDL_RenderCopyExF(native_, native, &src, &dst, 0.0, nullptr,
                                                         static_cast<SDL_RendererFlip>(copy.flip)));
    if (tinted)
        SDL_SetTextureColorMod(native, 255, 255, 255);
    if (c.a != 255)
        SDL_SetTextureAlphaMod(native, 255);
    if (!blend)
        SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
}

// An unscaled, untinted blended copy onto the off-screen surface, from the texture's pixels
// in memory, clipped where SDL would clip it.
bool MeshPainter::BlendInMemory(const Texture& texture, const Copy& copy) {
    const std::uint32_t* pixels = texture.pixels();
    if (pixels == nullptr || !keepsPixels_ || copy.flip != SDL_FLIP_NONE ||
        static_cast<int>(copy.w) != copy.srcW || static_cast<int>(copy.h) != copy.srcH)
        return false;
    const Rgba c = ToRgba(copy.color);
    if (!SameRgb(c, WHITE) || c.a != 255)
        return false;
    // Where SDL's software renderer puts it: the corner cut to whole pixels towards zero.
    const int x = static_cast<int>(copy.x), y = static_cast<int>(copy.y);
    const PixelRect area = clip_.value_or(PixelRect{0, 0, surface_->w, surface_->h});
    const int x0 = std::max({x, area.x, 0}), y0 = std::max({y, area.y, 0});
    const int x1 = std::min({x + copy.srcW, area.x + area.width, surface_->w});
    const int y1 = std::min({y + copy.srcH, area.y + area.height, surface_->h});
    if (x1 <= x0 || y1 <= y0)
        return true;
    SDL_RenderFlush(native_);
    auto* target = static_cast<std::uint32_t*>(surface_->pixels);
    const int pitch = surface_->pitch / 4;
    FastBlend::Blend(pixels + (copy.srcY + y0 - y) * texture.width() + copy.srcX + x0 - x,
                     texture.width(), target + y0 * pitch + x0, pitch, x1 - x0, y1 - y0);
    ++stats_.draws;
    return true;
}

void MeshPainter::DrawDirect(const Texture& texture, std::span<const Vertex> vertices,
                             std::span<const int> indices, bool quadsAsCopies) {
    if (auto copy = AsCopy(texture, vertices, indices)) {
        DrawCopy(texture, *copy);
        return;
    }
    if (quadsAsCopies && DrawQuadsAsCopies(texture, vertices, indices))
        return;
    const int side = std::max(texture.width(), texture.height());
    if (software_ && !TriangleSplit::Fits(vertices, indices, side)) {
        static thread_local std::vector<Vertex> pieces;
        TriangleSplit::Split(vertices, indices, side, pieces);
        if (!pieces.empty())
            DrawDirect(texture, pieces, {}, false);
        return;
    }
    // Reused between calls: a frame draws hundreds of meshes.
    static thread_local std::vector<SDL_Vertex> converted;
    converted.resize(vertices.size());
    bool opaque = texture.opaque();
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        converted[i] = {{v.position.x, v.position.y}, Sdl(ToRgba(v.color)), {v.uv.x, v.uv.y}};
        opaque = opaque && converted[i].color.a == 255;
    }
    const bool blend = !makingPicture_ && !opaque;
    if (!blend)
        SDL_SetTextureBlendMode(texture.native(), SDL_BLENDMODE_NONE);
    Count(SDL_RenderGeometry(
        native_, texture.native(), converted.data(), static_cast<int>(converted.size()),
        indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size())));
    if (!blend)
        SDL_SetTextureBlendMode(texture.native(), SDL_BLENDMODE_BLEND);
}

// A mesh of separate upright quads (a nine-slice, a fill) is drawn quad by quad as copies,
// which costs a fraction of SDL's software triangles; the texels a stretched piece shows
// may then differ by one at its edges, so pictures that are kept are drawn as triangles.
bool MeshPainter::DrawQuadsAsCopies(const Texture& texture, std::span<const Vertex> vertices,
                                    std::span<const int> indices) {
    if (vertices.size() % 4 != 0 || indices.size() != vertices.size() / 4 * 6)
        return false;
    static thread_local std::vector<Copy> copies;
    copies.clear();
    for (size_t q = 0; q < vertices.size() / 4; ++q) {
        const int first = static_cast<int>(q * 4);
        std::array<int, 6> local{};
        for (size_t i = 0; i < 6; ++i) {
            local[i] = indices[q * 6 + i] - first;
            if (local[i] < 0 || local[i] > 3)
                return false;
        }
        auto copy = AsCopy(texture, vertices.subspan(q * 4, 4), local);
        if (!copy)
            return false;
        copies.push_back(*copy);
    }
    for (const Copy& copy : copies)
        DrawCopy(texture, copy);
    provisional_ = true;
    return true;
}

// The software renderer blends a scaled copy pixel by pixel in plain C, but stretches one
// without blending quickly and blends an unscaled one with SIMD: a scaled copy that is not
// worth a picture is stretched into a scratch texture first and blended from there.
bool MeshPainter::DrawScaledInTwo(const Texture& texture, const Copy& copy) {
    const int w = static_cast<int>(copy.w), h = static_cast<int>(copy.h);
    if (!software_ || copy.flip != SDL_FLIP_NONE || w <= 0 || h <= 0 ||
        (copy.srcW == w && copy.srcH == h))
        return false;
    if (scratch_ == nullptr || scratch_->width() < w || scratch_->height() < h) {
        const int sw = std::max({w, outputWidth(), scratch_ ? scratch_->width() : 0});
        const int sh = std::max({h, outputHeight(), scratch_ ? scratch_->height() : 0});
        if (!PictureFits(sw, sh))
            return false;
        SDL_Texture* native =
            SDL_CreateTexture(native_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sw, sh);
        if (native == nullptr)
            return false;
        SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
        scratch_ = std::make_shared<Texture>(native, sw, sh, lifetime_, false);
    }
    if (SDL_SetRenderTarget(native_, scratch_->native()) != 0)
        return false;
    Copy stretch = copy;
    stretch.x = 0, stretch.y = 0, stretch.w = static_cast<float>(w),
    stretch.h = static_cast<float>(h);
    stretch.color = Color::White();
    makingPicture_ = true;
    DrawCopy(texture, stretch);
    makingPicture_ = false;
    SDL_SetRenderTarget(native_, nullptr);
    Copy blend = copy;
    blend.srcX = 0, blend.srcY = 0, blend.srcW = w, blend.srcH = h;
    blend.w = static_cast<float>(w), blend.h = static_cast<float>(h);
    DrawCopy(*scratch_, blend, texture.opaque());
    return true;
}

void MeshPainter::Count(int sdlResult) {
    if (sdlResult == 0) {
        ++stats_.draws;
        return;
    }
    ++stats_.failures;
    // Once per renderer: a refused call usually repeats every frame.
    if (!reportedFailure_)
        Log::Error(fmt::format("The renderer refused a draw: {}", SDL_GetError()));
    reportedFailure_ = true;
}

}  // namespace platform
