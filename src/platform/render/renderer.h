#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/damage.h"
#include "platform/render/draw_stats.h"
#include "platform/render/frame_record.h"
#include "platform/render/mesh_painter.h"
#include "platform/render/picture_cache.h"
#include "platform/render/pixel_rect.h"
#include "platform/render/texture.h"
#include "platform/render/vertex.h"
#include "platform/text/text_style.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace platform {

class SpriteLibrary;
class TextRenderer;

// A rendered label as textures: the glyphs (white, tint them) and, when the style has one,
// the outline ring beneath them. Sizes in output pixels.
struct TextTextures {
    std::shared_ptr<Texture> fill;
    std::shared_ptr<Texture> outline;
    int width = 0;
    int height = 0;
    int lineCount = 0;
};

// Draws textured geometry into the window or, headless, into an off-screen surface. Both go
// through an SDL renderer, so layout and drawing are the same with and without a window.
// Every texture it makes, and the sprite library holding them, dies with it.
//
// A frame is recorded from Clear on and drawn when it is presented (or flushed, or
// captured); one that would draw exactly what is on screen already is not drawn or presented
// again, so a screen at rest costs the drawing nothing. A window drawn by the software
// renderer keeps its pixels between frames, so it is sent only the rectangles that changed.
// How each mesh is put on the target is the MeshPainter's business.
class Renderer {
public:
    // `native` is owned by the renderer from now on; `target` (headless) too, if given.
    Renderer(SDL_Renderer* native, SDL_Surface* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer the UI draws with; null before the backend is up.
    static Renderer* Current();
    static void SetCurrent(Renderer* renderer);

    int outputWidth() const;
    int outputHeight() const;

    void Clear(Color color);
    // Triangles; a null texture draws flat colour.
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices);
    void SetClip(std::optional<PixelRect> clip);
    void Present();
    // Carries out what was drawn so far, so the target's pixels can be read.
    void Flush();
    // Whether a frame that repeats the one on screen is skipped (on by default; benchmarks
    // of drawing turn it off). What is on screen is forgotten when the window was exposed
    // or resized.
    void SetSkipRepeatedFrames(bool skip) { skipRepeats_ = skip; }
    void InvalidateShown() { shownValid_ = false; }
    // Writes the last drawn frame as PNG, atomically. False (logged) on failure.
    bool Capture(const std::string& pngPath);

    // The frame presented last, and the one being drawn.
    const DrawStats& lastFrameStats() const { return lastFrame_; }
    const DrawStats& frameStats() const { return painter_->stats(); }
    // What the last frame drawn sent to a window that keeps its pixels; empty otherwise.
    const std::vector<PixelRect>& lastSent() const { return sent_; }

    // Output pixels per reference unit, which picks the density sprites are decoded at: the
    // smallest that is sharp, unless a fixed one was asked for (0 lifts that).
    void SetPixelScale(float scale);
    void SetFixedSpriteDensity(int density) { fixedDensity_ = density; }
    int spriteDensity() const;

    // Loads a PNG (or any SDL_image format) into a texture; null and a log line on failure.
    std::shared_ptr<Texture> LoadTexture(const std::string& path);
    std::shared_ptr<Texture> TextureFromSurface(SDL_Surface* surface);

    // Cached: the same text and style give the same textures until evicted.
    const TextTextures& Text(std::string_view utf8, const TextStyle& style);
    TextRenderer& textRenderer();
    size_t textCacheSize() const { return textCache_.size(); }
    SpriteLibrary& sprites() { return *sprites_; }
    const PictureCache& pictures() const { return painter_->pictures(); }

    SDL_Renderer* native() const { return native_; }

private:
    struct TextKey {
        std::string text;
        TextStyle style;
    };
    // Looked up by a view, so drawing a cached label allocates nothing.
    struct TextKeyView {
        std::string_view text;
        const TextStyle& style;
    };
    struct TextKeyHash {
        using is_transparent = void;
        size_t operator()(const TextKey& key) const {
            return (*this)(TextKeyView{key.text, key.style});
        }
        size_t operator()(const TextKeyView& key) const;
    };
    struct TextKeyEqual {
        using is_transparent = void;
        static TextKeyView View(const TextKey& k) { return {k.text, k.style}; }
        static const TextKeyView& View(const TextKeyView& k) { return k; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return View(a).text == View(b).text && View(a).style == View(b).style;
        }
    };
    struct TextEntry {
        TextTextures textures;
        std::uint64_t lastUsedFrame = 0;
    };
    void EvictText();
    void Realise();
    void Run(const FrameRecord& record, size_t from);
    Damage ChangedSinceShown(int width, int height) const;
    bool Show(Damage changed);

    SDL_Renderer* native_;
    SDL_Surface* target_;
    SDL_Window* keptWindow_ = nullptr;
    std::vector<PixelRect> sent_;
    bool reportedShowFailure_ = false;
    // Textures hold a weak view of it, so one that outlives the renderer frees nothing.
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unordered_map<TextKey, TextEntry, TextKeyHash, TextKeyEqual> textCache_;
    std::unique_ptr<MeshPainter> painter_;
    FrameRecord record_;
    FrameRecord shown_;
    size_t executed_ = 0;
    bool clearDone_ = false;
    bool skipRepeats_ = true;
    bool shownValid_ = false;
    bool shownProvisional_ = false;
    int shownWidth_ = 0, shownHeight_ = 0;
    bool software_ = false;
    int density_ = 1;
    int fixedDensity_ = 0;
    std::uint64_t frame_ = 0;
    DrawStats lastFrame_;
};

}  // namespace platform
