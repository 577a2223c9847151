/*
 * Records each frame's draws and paints them later, so a frame equal to the one on screen need not
 * be painted again. Clear, SetClip and DrawGeometry only add to record_; Realise replays through
 * the painter what executed_ says is still undrawn. Present compares record_ with shown_, paints
 * and sends the frame if they differ, then swaps the two. Flush and Capture call Realise early,
 * within a frame. Textures made here from surfaces, files and text share lifetime_ with the
 * renderer, and rendered labels are cached by text and style.
 */
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/render/png_writer.h"
#include "platform/render/sprite_library.h"
#include "platform/render/texture.h"
#include "platform/text/text_renderer.h"

namespace platform {
namespace {

// Not an owner: the destructor of the renderer it points to sets it back to null, and leaves it
// alone when another renderer is current.
Renderer* current = nullptr;

// Labels not drawn for this many frames leave the cache once it is over its budget.
constexpr size_t TEXT_CACHE_BUDGET = 512;
constexpr std::uint64_t TEXT_IDLE_FRAMES = 120;
// Every pixel of an ARGB8888 surface fully opaque.
bool IsOpaque(SDL_Surface* surface) {
    // A surface that cannot be locked counts as not opaque, which costs blending but does not
    // change how the picture looks.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            // Alpha is the top byte of an ARGB8888 value, so 0xFF336699 passes and 0xFE336699 ends
            // the search.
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

// The pixels of an ARGB8888 surface, row after row without padding.
std::vector<std::uint32_t> PixelsOf(SDL_Surface* surface) {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(surface->w) *
                                      static_cast<size_t>(surface->h));
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return {};
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        // Rows are found by pitch, not by width: a surface 3 pixels wide with a pitch of 16 gives
        // 12 bytes a row and skips 4.
        std::copy_n(reinterpret_cast<const std::uint32_t*>(row), surface->w,
                    pixels.begin() + static_cast<long>(y) * surface->w);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return pixels;
}

}  // namespace

// Takes over both native and target; the destructor frees them.
Renderer::Renderer(SDL_Renderer* native, SDL_Surface* target)
    : native_(native),
      target_(target),
      text_(std::make_unique<TextRenderer>()),
      sprites_(std::make_unique<SpriteLibrary>(*this)),
      painter_(std::make_unique<MeshPainter>(native, target, lifetime_)) {
    SDL_RendererInfo info;
    software_ =
        SDL_GetRendererInfo(native_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A software renderer without a surface of its own draws into the window's surface. Those
    // pixels stay between frames, so Show can send only the rectangles that changed.
    if (software_ && target_ == nullptr)
        keptWindow_ = SDL_RenderGetWindow(native_);
}

Renderer::~Renderer() {
    if (current == this)
        current = nullptr;
    // SDL_DestroyRenderer also destroys the textures made with it, so whatever holds textures goes
    // first, then lifetime_, which each Texture was given. The target surface is freed last
    // because a software renderer draws into it until it is destroyed.
    textCache_.clear();
    record_.Reset();
    shown_.Reset();
    painter_.reset();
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
    // The 0.01 forgives rounding in the scale: 2.005 stays at density 2, while 2.02 goes up to 3.
    const int sharp = static_cast<int>(std::ceil(scale - 0.01f));
    density_ = std::clamp(sharp, 1, SpriteLibrary::MAX_DENSITY);
}

int Renderer::spriteDensity() const {
    // A fixed density above 0 wins over the one from the pixel scale; 0 or less means none is set.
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
    // An empty mesh stops here because measuring its bounds reads the first vertex.
    if (!vertices.empty())
        record_.AddMesh(texture, vertices, indices);
}

// What was recorded and not drawn yet, drawn.
void Renderer::Realise() {
    // The clear and each command are drawn once a frame, however often this is called: if a Flush
    // came after 5 commands, the next call starts at index 5.
    if (!clearDone_ && record_.clear()) {
        painter_->Clear(*record_.clear());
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
            painter_->SetClip(command.clip);
        } else {
            painter_->Draw(command.texture.get(), record.VerticesOf(command),
                           record.IndicesOf(command));
        }
    }
}

void Renderer::Present() {
    // A frame partly drawn by Flush or Capture is never treated as a repeat, since the output has
    // already been painted over.
    const int w = outputWidth(), h = outputHeight();
    // A frame on screen that copied a nine-slice piece by piece is drawn once more when it
    // repeats, from the picture that the repeat makes, so a screen at rest shows that.
    const bool repeats = executed_ == 0 && !clearDone_ && skipRepeats_ && shownValid_ &&
                         !shownProvisional_ && w == shownWidth_ && h == shownHeight_ &&
                         record_ == shown_;
    if (!repeats) {
        // Worked out before the swap below, while shown_ still holds the previous frame.
        Damage changed = ChangedSinceShown(w, h);
        Realise();
        painter_->FlushClear();
        shownValid_ = Show(std::move(changed));
        std::swap(shown_, record_);
        shownWidth_ = w, shownHeight_ = h;
    }
    shownProvisional_ = painter_->TakeProvisional() || (repeats && shownProvisional_);
    record_.Reset();
    executed_ = 0;
    clearDone_ = false;
    lastFrame_ = painter_->TakeStats();
    // Set after TakeStats, which replaces the whole of lastFrame_; Capture relies on this flag.
    lastFrame_.repeated = repeats;
    ++frame_;
    painter_->EndFrame(frame_);
    if (textCache_.size() > TEXT_CACHE_BUDGET)
        EvictText();
}

// Everything, unless a window keeps the pixels of a frame on screen that is known.
Damage Renderer::ChangedSinceShown(int width, int height) const {
    // Without a kept window, or when the last frame is unknown, provisional or of another size,
    // comparing records would not tell which pixels are stale, so all of them count as changed.
    Damage changed(PixelRect{0, 0, width, height});
    if (keptWindow_ == nullptr || !skipRepeats_ || !shownValid_ || shownProvisional_ ||
        width != shownWidth_ || height != shownHeight_)
        changed.AddEverything();
    else
        record_.AddChangesSince(shown_, changed);
    return changed;
}

// False when the window could not be updated, so what it shows is not known.
bool Renderer::Show(Damage changed) {
    painter_->TakeRepainted(changed);
    if (keptWindow_ == nullptr) {
        SDL_RenderPresent(native_);
        return true;
    }
    // SDL may still hold queued draws; they must reach the window's surface before its rectangles
    // are sent.
    SDL_RenderFlush(native_);
    sent_ = changed.rects();
    std::vector<SDL_Rect> rects;
    for (const PixelRect& r : sent_)
        rects.push_back({r.x, r.y, r.width, r.height});
    // No rectangles means nothing changed, which counts as shown. A failure makes Present set
    // shownValid_ to false, so the next frame is drawn and sent whole.
    if (rects.empty() || SDL_UpdateWindowSurfaceRects(keptWindow_, rects.data(),
                                                      static_cast<int>(rects.size())) == 0)
        return true;
    // Once per renderer: a window that refuses an update usually refuses the next ones too.
    if (!reportedShowFailure_)
        Log::Warning(fmt::format("The window was not updated: {}", SDL_GetError()));
    reportedShowFailure_ = true;
    return false;
}

void Renderer::Flush() {
    Realise();
    painter_->FlushClear();
    SDL_RenderFlush(native_);
}

bool Renderer::Capture(const std::string& pngPath) {
    // A window's back buffer holds nothing after a present; a frame that was not drawn
    // again because it repeated is drawn there for the capture.
    if (lastFrame_.repeated && !software_ && record_.commands().empty() && !record_.clear()) {
        if (shown_.clear())
            painter_->Clear(*shown_.clear());
        // Replays the shown frame from its first command; executed_ counts only record_ and stays
        // as it is.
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
    // Writing is skipped if reading failed, so error keeps SDL's message. The PNG goes to the
    // temporary path, and pngPath is left to Commit, after a complete write.
    ok = ok && PngWriter::Write(temp, pixels.data(), w, h, w * 4, error);
    if (!ok) {
        Log::Error(fmt::format("Screen capture to {} failed: {}", pngPath, error));
        std::remove(temp.c_str());
        return false;
    }
    return AtomicFile::Commit(temp, pngPath, AtomicFile::Flush::Skip);
}

// Textures are kept in the output's own format, so copies take SDL's direct paths, and a
// texture without a transparent pixel is marked opaque, so it is copied without blending.
std::shared_ptr<Texture> Renderer::TextureFromSurface(SDL_Surface* surface) {
    // Text passes its fill and outline straight in, so a missing one gives a null texture without
    // a log line.
    if (surface == nullptr)
        return nullptr;
    // argb is either the caller's own surface or a converted copy; only the copy is freed here,
    // and the caller keeps the original.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) {
        Log::Error(fmt::format("Could not convert a picture: {}", SDL_GetError()));
        return nullptr;
    }
    const bool opaque = IsOpaque(argb);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(native_, argb);
    std::vector<std::uint32_t> pixels;
    // Copied before argb is freed, and only for a painter that keeps pixels and a picture with
    // some transparency.
    if (texture != nullptr && painter_->keepsPixels() && !opaque)
        pixels = PixelsOf(argb);
    if (argb != surface)
        SDL_FreeSurface(argb);
    if (texture == nullptr) {
        Log::Error(fmt::format("Could not make a texture: {}", SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto made = std::make_shared<Texture>(texture, surface->w, surface->h, lifetime_, opaque);
    made->KeepPixels(std::move(pixels));
    return made;
}

std::shared_ptr<Texture> Renderer::LoadTexture(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) {
        Log::Error(fmt::format("Could not load the picture {}: {}", path, IMG_GetError()));
        return nullptr;
    }
    auto texture = TextureFromSurface(surface);
    // The texture has its own copy of the pixels, so the surface goes whether or not making the
    // texture worked.
    SDL_FreeSurface(surface);
    return texture;
}

size_t Renderer::TextKeyHash::operator()(const TextKeyView& key) const {
    return std::hash<std::string_view>{}(key.text) ^ (TextStyleHash{}(key.style) * 31);
}

const TextTextures& Renderer::Text(std::string_view utf8, const TextStyle& style) {
    // Looked up by a view, so a label already cached needs no new string; TextKey copies the text
    // only when an entry is added.
    auto it = textCache_.find(TextKeyView{utf8, style});
    if (it == textCache_.end()) {
        RenderedText rendered = text_->Render(utf8, style);
        TextEntry entry;
        // A texture that could not be made is cached as null too, so the label is not rendered
        // again while its entry lasts.
        entry.textures.fill = TextureFromSurface(rendered.fill.get());
        entry.textures.outline = TextureFromSurface(rendered.outline.get());
        entry.textures.width = rendered.width;
        entry.textures.height = rendered.height;
        entry.textures.lineCount = rendered.lineCount;
        it = textCache_.emplace(TextKey{std::string(utf8), style}, std::move(entry)).first;
    }
    it->second.lastUsedFrame = frame_;
    // The reference must not be kept past Present, which may evict the entry.
    return it->second.textures;
}

void Renderer::EvictText() {
    std::erase_if(textCache_, [this](const auto& item) {
        // A label last used in frame 100 stays at frame 220 and goes at 221. Those used more
        // recently stay even if the cache is still over its budget.
        return frame_ - item.second.lastUsedFrame > TEXT_IDLE_FRAMES;
    });
}

TextRenderer& Renderer::textRenderer() {
    return *text_;
}

}  // namespace platform
