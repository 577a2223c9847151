#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/render/sprite_library.h"
#include "platform/render/texture.h"
#include "platform/text/text_renderer.h"

namespace platform {
namespace {

Renderer* current = nullptr;

// Labels not drawn for this many frames leave the cache once it is over its budget.
constexpr size_t TEXT_CACHE_BUDGET = 512;
constexpr std::uint64_t TEXT_IDLE_FRAMES = 120;

SDL_Color ToSdl(Color c) {
    auto channel = [](float v) {
        return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace

Renderer::Renderer(SDL_Renderer* native, SDL_Surface* target)
    : native_(native),
      target_(target),
      text_(std::make_unique<TextRenderer>()),
      sprites_(std::make_unique<SpriteLibrary>(*this)) {
    SDL_SetRenderDrawBlendMode(native_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    if (current == this)
        current = nullptr;
    textCache_.clear();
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

void Renderer::Clear(Color color) {
    SDL_Color c = ToSdl(color);
    SDL_RenderSetClipRect(native_, nullptr);
    SDL_SetRenderDrawColor(native_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(native_);
}

// An upright textured rectangle of one colour, drawn as a copy: cheaper than triangles,
// and SDL 2.26's software renderer crashes on some scaled rectangles given as geometry.
bool Renderer::DrawAsCopy(const Texture* texture, std::span<const Vertex> vertices,
                          std::span<const int> indices) {
    if (texture == nullptr || vertices.size() != 4 || indices.size() != 6)
        return false;
    const Vertex& first = vertices[0];
    float x0 = first.position.x, x1 = x0, y0 = first.position.y, y1 = y0;
    for (const Vertex& v : vertices) {
        if (!(v.color == first.color))
            return false;
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    if (x1 - x0 < 0.5f || y1 - y0 < 0.5f)
        return false;
    // Each corner must sit on the rectangle and carry the texture coordinate of the same
    // corner of the source rectangle: a flip is allowed, a rotation is not.
    float uAtX0 = 0, uAtX1 = 0, vAtY0 = 0, vAtY1 = 0;
    bool seen[2][2] = {};
    auto corner = [&](const Vertex& v, bool& right, bool& bottom) {
        right = std::fabs(v.position.x - x1) < 0.01f;
        bottom = std::fabs(v.position.y - y1) < 0.01f;
        return (right || std::fabs(v.position.x - x0) < 0.01f) &&
               (bottom || std::fabs(v.position.y - y0) < 0.01f);
    };
    for (const Vertex& v : vertices) {
        bool right, bottom;
        if (!corner(v, right, bottom))
            return false;
        seen[right][bottom] = true;
        (right ? uAtX1 : uAtX0) = v.uv.x;
        (bottom ? vAtY1 : vAtY0) = v.uv.y;
    }
    if (!(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]))
        return false;
    for (const Vertex& v : vertices) {
        bool right, bottom;
        corner(v, right, bottom);
        if (std::fabs(v.uv.x - (right ? uAtX1 : uAtX0)) > 1e-5f)
            return false;
        if (std::fabs(v.uv.y - (bottom ? vAtY1 : vAtY0)) > 1e-5f)
            return false;
    }
    int flip = SDL_FLIP_NONE;
    if (uAtX1 < uAtX0)
        flip |= SDL_FLIP_HORIZONTAL, std::swap(uAtX0, uAtX1);
    if (vAtY1 < vAtY0)
        flip |= SDL_FLIP_VERTICAL, std::swap(vAtY0, vAtY1);
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    SDL_Rect src{static_cast<int>(std::lround(uAtX0 * tw)),
                 static_cast<int>(std::lround(vAtY0 * th)),
                 static_cast<int>(std::lround((uAtX1 - uAtX0) * tw)),
                 static_cast<int>(std::lround((vAtY1 - vAtY0) * th))};
    if (src.w <= 0 || src.h <= 0)
        return false;
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    SDL_Color c = ToSdl(first.color);
    SDL_SetTextureColorMod(texture->native(), c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture->native(), c.a);
    Count(SDL_RenderCopyExF(native_, texture->native(), &src, &dst, 0.0, nullptr,
                            static_cast<SDL_RendererFlip>(flip)));
    SDL_SetTextureColorMod(texture->native(), 255, 255, 255);
    SDL_SetTextureAlphaMod(texture->native(), 255);
    return true;
}

void Renderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                            std::span<const int> indices) {
    if (vertices.empty())
        return;
    if (texture != nullptr && texture->native() == nullptr) {
        SDL_SetError("a texture of a renderer that is gone");
        Count(-1);
        return;
    }
    if (DrawAsCopy(texture, vertices, indices))
        return;
    // Reused between calls: a frame draws hundreds of quads.
    static thread_local std::vector<SDL_Vertex> converted;
    converted.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        converted[i] = {{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    Count(SDL_RenderGeometry(native_, texture != nullptr ? texture->native() : nullptr,
                             converted.data(), static_cast<int>(converted.size()),
                             indices.empty() ? nullptr : indices.data(),
                             static_cast<int>(indices.size())));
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

void Renderer::SetClip(std::optional<PixelRect> clip) {
    if (!clip) {
        SDL_RenderSetClipRect(native_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, clip->width, clip->height};
    SDL_RenderSetClipRect(native_, &r);
}

void Renderer::Present() {
    SDL_RenderPresent(native_);
    lastFrame_ = currentFrame_;
    currentFrame_ = {};
    ++frame_;
    if (textCache_.size() > TEXT_CACHE_BUDGET)
        EvictText();
}

bool Renderer::Capture(const std::string& pngPath) {
    int w = outputWidth(), h = outputHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot == nullptr)
        return false;
    bool ok = SDL_RenderReadPixels(native_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                   shot->pitch) == 0;
    std::string temp = AtomicFile::TempPathFor(pngPath);
    ok = ok && IMG_SavePNG(shot, temp.c_str()) == 0;
    SDL_FreeSurface(shot);
    if (!ok) {
        Log::Error(fmt::format("Screen capture to {} failed: {}", pngPath, SDL_GetError()));
        std::remove(temp.c_str());
        return false;
    }
    return AtomicFile::Commit(temp, pngPath);
}

std::shared_ptr<Texture> Renderer::TextureFromSurface(SDL_Surface* surface) {
    if (surface == nullptr)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(native_, surface);
    if (texture == nullptr) {
        Log::Error(fmt::format("Could not make a texture: {}", SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(texture, surface->w, surface->h, lifetime_);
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
