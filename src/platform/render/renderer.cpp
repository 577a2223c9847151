#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/render/png_writer.h"
#include "platform/render/sprite_library.h"
#include "platform/render/texture.h"
#include "platform/text/text_renderer.h"

namespace platform {
namespace {

Renderer* current = nullptr;

// Labels not drawn for this many frames leave the cache once it is over its budget.
constexpr size_t TEXT_CACHE_BUDGET = 512;
constexpr std::uint64_t TEXT_IDLE_FRAMES = 120;
// Pictures of meshes may hold this many outputs' worth of pixels; a mesh larger than a few
// outputs is drawn as it is.
constexpr size_t PICTURE_BUDGET_OUTPUTS = 8;
constexpr long PICTURE_MAX_OUTPUTS = 2;
constexpr int PICTURE_MAX_SIDE = 8192;
constexpr std::uint64_t PICTURE_TRIM_FRAMES = 30;
constexpr int PICTURE_ALPHA_STEP = 8;

SDL_Color ToSdl(Color c) {
    auto channel = [](float v) {
        return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

bool SameRgb(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

constexpr SDL_Color WHITE{255, 255, 255, 255};

struct Bounds {
    float x0, y0, x1, y1;
};

Bounds BoundsOf(std::span<const Vertex> vertices) {
    Bounds b{vertices[0].position.x, vertices[0].position.y, vertices[0].position.x,
             vertices[0].position.y};
    for (const Vertex& v : vertices) {
        b.x0 = std::min(b.x0, v.position.x), b.x1 = std::max(b.x1, v.position.x);
        b.y0 = std::min(b.y0, v.position.y), b.y1 = std::max(b.y1, v.position.y);
    }
    return b;
}

// Four corners of an upright rectangle, given as two triangles over them.
bool IsUprightRect(std::span<const Vertex> vertices, std::span<const int> indices,
                   const Bounds& b) {
    if (vertices.size() != 4 || indices.size() != 6 || b.x1 - b.x0 < 0.5f || b.y1 - b.y0 < 0.5f)
        return false;
    bool seen[2][2] = {};
    for (const Vertex& v : vertices) {
        const bool right = std::fabs(v.position.x - b.x1) < 0.01f;
        const bool bottom = std::fabs(v.position.y - b.y1) < 0.01f;
        if (!(right || std::fabs(v.position.x - b.x0) < 0.01f) ||
            !(bottom || std::fabs(v.position.y - b.y0) < 0.01f))
            return false;
        seen[right][bottom] = true;
    }
    return seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1];
}

bool OneColour(std::span<const Vertex> vertices) {
    const SDL_Color first = ToSdl(vertices[0].color);
    return std::all_of(vertices.begin(), vertices.end(), [&](const Vertex& v) {
        const SDL_Color c = ToSdl(v.color);
        return SameRgb(c, first) && c.a == first.a;
    });
}

// Every pixel of an ARGB8888 surface fully opaque.
bool IsOpaque(SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return opaque;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* native, SDL_Surface* target)
    : native_(native),
      target_(target),
      text_(std::make_unique<TextRenderer>()),
      sprites_(std::make_unique<SpriteLibrary>(*this)),
      pictures_(0) {
    SDL_SetRenderDrawBlendMode(native_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ =
        SDL_GetRendererInfo(native_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    pictures_.SetBudget(static_cast<size_t>(outputWidth()) * static_cast<size_t>(outputHeight()) *
                        4 * PICTURE_BUDGET_OUTPUTS);
}

Renderer::~Renderer() {
    if (current == this)
        current = nullptr;
    textCache_.clear();
    pictures_.Clear();
    scratch_.reset();
    sprites_.reset();
    text_.reset();
    lifetime_.reset();
    if (native_ != nullptr)
        SDL_DestroyRenderer(native_);
    if (target_ != nullptr)
        SDL_FreeSurface(target_);
}

Renderer* Renderer::Current() {
    return current;
}
void Renderer::SetCurrent(Renderer* renderer) {
    current = renderer;
}

int Renderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(native_, &w, &h);
    return w;
}

int Renderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(native_, &w, &h);
    return h;
}

void Renderer::SetPixelScale(float scale) {
    const int sharp = static_cast<int>(std::ceil(scale - 0.01f));
    density_ = std::clamp(sharp, 1, SpriteLibrary::MAX_DENSITY);
}

int Renderer::spriteDensity() const {
    return fixedDensity_ > 0 ? std::min(fixedDensity_, SpriteLibrary::MAX_DENSITY) : density_;
}

void Renderer::Clear(Color color) {
    record_.Begin(color);
    executed_ = 0;
    clearDone_ = false;
}

void Renderer::SetClip(std::optional<PixelRect> clip) {
    record_.AddClip(clip);
}

void Renderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                            std::span<const int> indices) {
    if (!vertices.empty())
        record_.AddMesh(texture, vertices, indices);
}

// What was recorded and not drawn yet, drawn.
void Renderer::Realise() {
    if (!clearDone_ && record_.clear()) {
        ClearNow(*record_.clear());
        clearDone_ = true;
    }
    Run(record_, executed_);
    executed_ = record_.commands().size();
}

void Renderer::Run(const FrameRecord& record, size_t from) {
    const auto& commands = record.commands();
    for (size_t i = from; i < commands.size(); ++i) {
        const FrameRecord::Command& command = commands[i];
        if (command.isClip) {
            SetClipNow(command.clip);
        } else {
            DrawMeshNow(command.texture.get(), record.VerticesOf(command),
                        record.IndicesOf(command));
        }
    }
}

// The clear waits for the first draw, which may turn out to be a new clear colour.
void Renderer::ClearNow(Color color) {
    SetClipNow(std::nullopt);
    clearColor_ = color;
    clearPending_ = true;
    drawnSinceClear_ = false;
}

void Renderer::FlushClear() {
    drawnSinceClear_ = true;
    if (!clearPending_)
        return;
    clearPending_ = false;
    SDL_Color c = ToSdl(clearColor_);
    SDL_RenderSetClipRect(native_, nullptr);
    SDL_SetRenderDrawColor(native_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(native_);
    if (clip_) {
        SDL_Rect r{clip_->x, clip_->y, clip_->width, clip_->height};
        SDL_RenderSetClipRect(native_, &r);
    }
}

bool Renderer::Covers(float x0, float y0, float x1, float y1) const {
    const float w = static_cast<float>(outputWidth()), h = static_cast<float>(outputHeight());
    if (!(x0 <= 0 && y0 <= 0 && x1 >= w && y1 >= h))
        return false;
    return !clip_ || (clip_->x <= 0 && clip_->y <= 0 && clip_->x + clip_->width >= w &&
                      clip_->y + clip_->height >= h);
}

void Renderer::DrawFlat(std::span<const Vertex> vertices, std::span<const int> indices) {
    const Bounds b = BoundsOf(vertices);
    const SDL_Color c = ToSdl(vertices[0].color);
    if (!OneColour(vertices) || !IsUprightRect(vertices, indices, b)) {
        FlushClear();
        static thread_local std::vector<SDL_Vertex> converted;
        converted.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i)
            converted[i] = {
                {vertices[i].position.x, vertices[i].position.y}, ToSdl(vertices[i].color), {0, 0}};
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
            ++currentFrame_.elided;
            return;
        }
        if (SameRgb(c, ToSdl(clearColor_)) && ToSdl(clearColor_).a == 255) {
            ++currentFrame_.elided;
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
std::optional<Renderer::Copy> Renderer::AsCopy(const Texture& texture,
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

void Renderer::DrawCopy(const Texture& texture, const Copy& copy) {
    DrawCopy(texture, copy, texture.opaque());
}

void Renderer::DrawCopy(const Texture& texture, const Copy& copy, bool opaque) {
    SDL_Texture* native = texture.native();
    const SDL_Color c = ToSdl(copy.color);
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

void Renderer::DrawDirect(const Texture& texture, std::span<const Vertex> vertices,
                          std::span<const int> indices, bool quadsAsCopies) {
    if (auto copy = AsCopy(texture, vertices, indices)) {
        DrawCopy(texture, *copy);
        return;
    }
    if (quadsAsCopies && DrawQuadsAsCopies(texture, vertices, indices))
        return;
    // Reused between calls: a frame draws hundreds of meshes.
    static thread_local std::vector<SDL_Vertex> converted;
    converted.resize(vertices.size());
    bool opaque = texture.opaque();
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        converted[i] = {{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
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
bool Renderer::DrawQuadsAsCopies(const Texture& texture, std::span<const Vertex> vertices,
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

std::shared_ptr<Texture> Renderer::MakePicture(int width, int height, bool opaque,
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
    makingPicture_ = true;
    draw();
    makingPicture_ = false;
    SDL_SetRenderTarget(native_, nullptr);
    return std::make_shared<Texture>(picture, width, height, lifetime_, opaque);
}

// The bytes that decide a picture, in the scratch key: kind, texture, then the rest.
void Renderer::BeginKey(char kind, const Texture& texture) {
    key_.clear();
    AddKey(&kind, sizeof kind);
    const std::uint64_t id = texture.id();
    AddKey(&id, sizeof id);
}

void Renderer::AddKey(const void* data, size_t size) {
    const auto* bytes = static_cast<const std::byte*>(data);
    key_.insert(key_.end(), bytes, bytes + size);
}

// A scaled, flipped or tinted copy, as a picture of its size in whole pixels (where the
// software renderer puts it too).
bool Renderer::DrawCopyPicture(const Texture& texture, const Copy& copy) {
    const int w = static_cast<int>(copy.w), h = static_cast<int>(copy.h);
    if (w <= 0 || h <= 0 || !PictureFits(w, h))
        return false;
    const SDL_Color c = PictureColour(copy.color);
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
bool Renderer::DrawMeshPicture(const Texture& texture, std::span<const Vertex> vertices,
                               std::span<const int> indices) {
    const Bounds b = BoundsOf(vertices);
    const int x = static_cast<int>(std::floor(b.x0)), y = static_cast<int>(std::floor(b.y0));
    const int w = static_cast<int>(std::ceil(b.x1)) - x, h = static_cast<int>(std::ceil(b.y1)) - y;
    if (w <= 0 || h <= 0 || !PictureFits(w, h))
        return false;
    shifted_.assign(vertices.begin(), vertices.end());
    for (Vertex& v : shifted_) {
        v.position = v.position - Vector2{static_cast<float>(x), static_cast<float>(y)};
        const SDL_Color c = PictureColour(v.color);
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

// The colour a picture is made in: its alpha in steps of 1/32, so that a highlight fading
// the same way after every match finds the pictures of its steps again (and draws them
// without the alpha modulation that costs the software renderer several times a copy).
SDL_Color Renderer::PictureColour(Color color) {
    SDL_Color c = ToSdl(color);
    c.a = static_cast<Uint8>(
        std::min(255, (c.a + PICTURE_ALPHA_STEP / 2) / PICTURE_ALPHA_STEP * PICTURE_ALPHA_STEP));
    return c;
}

// The software renderer blends a scaled copy pixel by pixel in plain C, but stretches one
// without blending quickly and blends an unscaled one with SIMD: a scaled copy that is not
// worth a picture is stretched into a scratch texture first and blended from there.
bool Renderer::DrawScaledInTwo(const Texture& texture, const Copy& copy) {
    const int w = static_cast<int>(copy.w), h = static_cast<int>(copy.h);
    if (!software_ || copy.flip != SDL_FLIP_NONE || w <= 0 || h <= 0 ||
        (copy.srcW == w && copy.srcH == h))
        return false;
    if (scratch_ == nullptr || scratch_->width() < w || scratch_->height() < h) {
        const int sw = std::max({w, outputWidth(), scratch_ ? scratch_->width() : 0});
        const int sh = std::max({h, outputHeight(), scratch_ ? scratch_->height() : 0});
        if (static_cast<long>(sw) * sh > PICTURE_MAX_OUTPUTS * outputWidth() * outputHeight())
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

bool Renderer::PictureFits(int w, int h) const {
    const long outputArea = static_cast<long>(outputWidth()) * outputHeight();
    return w <= PICTURE_MAX_SIDE && h <= PICTURE_MAX_SIDE &&
           static_cast<long>(w) * h <= PICTURE_MAX_OUTPUTS * outputArea;
}

// An upright copy as it is (whole pixels, untinted) is as cheap as it gets. Scaled, flipped
// or tinted, it is drawn from a picture once it repeats; until then an untinted one is
// stretched and then blended, which the software renderer does faster than both at once.
void Renderer::DrawUpright(const Texture& texture, const Copy& copy) {
    const SDL_Color c = ToSdl(copy.color);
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

void Renderer::DrawMeshNow(const Texture* texture, std::span<const Vertex> vertices,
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
    const Bounds b = BoundsOf(vertices);
    const PixelRect area = clip_.value_or(PixelRect{0, 0, outputWidth(), outputHeight()});
    if (b.x1 <= static_cast<float>(area.x) || b.y1 <= static_cast<float>(area.y) ||
        b.x0 >= static_cast<float>(area.x + area.width) ||
        b.y0 >= static_cast<float>(area.y + area.height))
        return;
    const auto copy = AsCopy(*texture, vertices, indices);
    // An opaque picture over the whole output (a backdrop) hides the clear colour entirely.
    if (!drawnSinceClear_ && copy && texture->opaque() && ToSdl(copy->color).a == 255 &&
        Covers(b.x0, b.y0, b.x1, b.y1))
        clearPending_ = false;
    FlushClear();
    if (copy) {
        DrawUpright(*texture, *copy);
        return;
    }
    if (DrawMeshPicture(*texture, vertices, indices))
        return;
    DrawDirect(*texture, vertices, indices);
}

void Renderer::Count(int sdlResult) {
    if (sdlResult == 0) {
        ++currentFrame_.draws;
        return;
    }
    ++currentFrame_.failures;
    // Once per renderer: a refused call usually repeats every frame.
    if (!reportedFailure_)
        Log::Error(fmt::format("The renderer refused a draw: {}", SDL_GetError()));
    reportedFailure_ = true;
}

void Renderer::SetClipNow(std::optional<PixelRect> clip) {
    clip_ = clip;
    if (!clip) {
        SDL_RenderSetClipRect(native_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, clip->width, clip->height};
    SDL_RenderSetClipRect(native_, &r);
}

void Renderer::Present() {
    const int w = outputWidth(), h = outputHeight();
    // A frame on screen that copied a nine-slice piece by piece is drawn once more when it
    // repeats, from the picture that the repeat makes, so a screen at rest shows that.
    const bool repeats = executed_ == 0 && !clearDone_ && skipRepeats_ && shownValid_ &&
                         !shownProvisional_ && w == shownWidth_ && h == shownHeight_ &&
                         record_ == shown_;
    if (!repeats) {
        Realise();
        FlushClear();
        SDL_RenderPresent(native_);
        std::swap(shown_, record_);
        shownValid_ = true;
        shownProvisional_ = provisional_;
        shownWidth_ = w, shownHeight_ = h;
    }
    provisional_ = false;
    record_.Reset();
    executed_ = 0;
    clearDone_ = false;
    currentFrame_.repeated = repeats;
    lastFrame_ = currentFrame_;
    currentFrame_ = {};
    ++frame_;
    if (textCache_.size() > TEXT_CACHE_BUDGET)
        EvictText();
    if (frame_ % PICTURE_TRIM_FRAMES == 0) {
        pictures_.SetBudget(static_cast<size_t>(outputWidth()) *
                            static_cast<size_t>(outputHeight()) * 4 * PICTURE_BUDGET_OUTPUTS);
        pictures_.Trim(frame_);
    }
}

void Renderer::Flush() {
    Realise();
    FlushClear();
    SDL_RenderFlush(native_);
}

bool Renderer::Capture(const std::string& pngPath) {
    // A window's back buffer holds nothing after a present; a frame that was not drawn
    // again because it repeated is drawn there for the capture.
    if (lastFrame_.repeated && !software_ && record_.commands().empty() && !record_.clear()) {
        if (shown_.clear())
            ClearNow(*shown_.clear());
        Run(shown_, 0);
    }
    Flush();
    int w = outputWidth(), h = outputHeight();
    std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    std::string error;
    std::string temp = AtomicFile::TempPathFor(pngPath);
    bool ok =
        SDL_RenderReadPixels(native_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    if (!ok)
        error = SDL_GetError();
    ok = ok && PngWriter::Write(temp, pixels.data(), w, h, w * 4, error);
    if (!ok) {
        Log::Error(fmt::format("Screen capture to {} failed: {}", pngPath, error));
        std::remove(temp.c_str());
        return false;
    }
    return AtomicFile::Commit(temp, pngPath);
}

// Textures are kept in the output's own format, so copies take SDL's direct paths, and a
// texture without a transparent pixel is marked opaque, so it is copied without blending.
std::shared_ptr<Texture> Renderer::TextureFromSurface(SDL_Surface* surface) {
    if (surface == nullptr)
        return nullptr;
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) {
        Log::Error(fmt::format("Could not convert a picture: {}", SDL_GetError()));
        return nullptr;
    }
    const bool opaque = IsOpaque(argb);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(native_, argb);
    if (argb != surface)
        SDL_FreeSurface(argb);
    if (texture == nullptr) {
        Log::Error(fmt::format("Could not make a texture: {}", SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(texture, surface->w, surface->h, lifetime_, opaque);
}

std::shared_ptr<Texture> Renderer::LoadTexture(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) {
        Log::Error(fmt::format("Could not load the picture {}: {}", path, IMG_GetError()));
        return nullptr;
    }
    auto texture = TextureFromSurface(surface);
    SDL_FreeSurface(surface);
    return texture;
}

size_t Renderer::TextKeyHash::operator()(const TextKeyView& key) const {
    return std::hash<std::string_view>{}(key.text) ^ (TextStyleHash{}(key.style) * 31);
}

const TextTextures& Renderer::Text(std::string_view utf8, const TextStyle& style) {
    auto it = textCache_.find(TextKeyView{utf8, style});
    if (it == textCache_.end()) {
        RenderedText rendered = text_->Render(utf8, style);
        TextEntry entry;
        entry.textures.fill = TextureFromSurface(rendered.fill.get());
        entry.textures.outline = TextureFromSurface(rendered.outline.get());
        entry.textures.width = rendered.width;
        entry.textures.height = rendered.height;
        entry.textures.lineCount = rendered.lineCount;
        it = textCache_.emplace(TextKey{std::string(utf8), style}, std::move(entry)).first;
    }
    it->second.lastUsedFrame = frame_;
    return it->second.textures;
}

void Renderer::EvictText() {
    std::erase_if(textCache_, [this](const auto& item) {
        return frame_ - item.second.lastUsedFrame > TEXT_IDLE_FRAMES;
    });
}

TextRenderer& Renderer::textRenderer() {
    return *text_;
}

}  // namespace platform
