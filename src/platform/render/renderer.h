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
#include "platform/render/frame_record.h"
#include "platform/render/picture_cache.h"
#include "platform/render/pixel_rect.h"
#include "platform/render/texture.h"
#include "platform/render/vertex.h"
#include "platform/text/text_style.h"

struct SDL_Color;
struct SDL_Renderer;
struct SDL_Surface;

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

// What one frame drew: calls SDL accepted, draws that needed none (folded into the clear,
// or repeating the clear colour) and calls SDL refused (a freed texture, say). A frame that
// repeats the one on screen is not drawn at all.
struct DrawStats {
    int draws = 0;
    int elided = 0;
    int failures = 0;
    bool repeated = false;
};

// Draws textured geometry into the window or, headless, into an off-screen surface. Both go
// through an SDL renderer, so layout and drawing are the same with and without a window.
// Every texture it makes, and the sprite library holding them, dies with it.
//
// A frame is recorded from Clear on and drawn when it is presented (or flushed, or
// captured); one that would draw exactly what is on screen already is not drawn or presented
// again, so a screen at rest costs the drawing nothing.
//
// What costs nothing to skip is skipped: a flat colour that covers the whole output before
// anything else becomes the clear colour, and one that repeats the clear colour is not drawn.
// Opaque pictures and colours are copied without blending, and a mesh that the software
// renderer would scale, cut or tint again every frame is drawn once into a picture of the
// size it is shown (PictureCache) and copied 1:1 from then on.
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
    const DrawStats& frameStats() const { return currentFrame_; }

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
    const PictureCache& pictures() const { return pictures_; }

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
    // An upright rectangle of a texture drawn in one colour.
    struct Copy {
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
        float x = 0, y = 0, w = 0, h = 0;
        int flip = 0;
        Color color = Color::White();
    };
    void EvictText();
    void Count(int sdlResult);
    void Realise();
    void Run(const FrameRecord& record, size_t from);
    void ClearNow(Color color);
    void SetClipNow(std::optional<PixelRect> clip);
    void DrawMeshNow(const Texture* texture, std::span<const Vertex> vertices,
                     std::span<const int> indices);
    void FlushClear();
    bool Covers(float x0, float y0, float x1, float y1) const;
    void DrawFlat(std::span<const Vertex> vertices, std::span<const int> indices);
    void DrawDirect(const Texture& texture, std::span<const Vertex> vertices,
                    std::span<const int> indices, bool quadsAsCopies = true);
    bool DrawQuadsAsCopies(const Texture& texture, std::span<const Vertex> vertices,
                           std::span<const int> indices);
    void DrawUpright(const Texture& texture, const Copy& copy);
    void DrawCopy(const Texture& texture, const Copy& copy);
    void DrawCopy(const Texture& texture, const Copy& copy, bool opaque);
    bool DrawScaledInTwo(const Texture& texture, const Copy& copy);
    bool DrawCopyPicture(const Texture& texture, const Copy& copy);
    bool DrawMeshPicture(const Texture& texture, std::span<const Vertex> vertices,
                         std::span<const int> indices);
    bool PictureFits(int width, int height) const;
    static SDL_Color PictureColour(Color color);
    std::shared_ptr<Texture> MakePicture(int width, int height, bool opaque,
                                         const std::function<void()>& draw);
    void BeginKey(char kind, const Texture& texture);
    void AddKey(const void* data, size_t size);
    static std::optional<Copy> AsCopy(const Texture& texture, std::span<const Vertex> vertices,
                                      std::span<const int> indices);

    SDL_Renderer* native_;
    SDL_Surface* target_;
    // Textures hold a weak view of it, so one that outlives the renderer frees nothing.
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unordered_map<TextKey, TextEntry, TextKeyHash, TextKeyEqual> textCache_;
    PictureCache pictures_;
    FrameRecord record_;
    FrameRecord shown_;
    size_t executed_ = 0;
    bool clearDone_ = false;
    bool skipRepeats_ = true;
    bool shownValid_ = false;
    bool provisional_ = false;
    bool shownProvisional_ = false;
    int shownWidth_ = 0, shownHeight_ = 0;
    std::vector<Vertex> shifted_;
    std::vector<std::byte> key_;
    std::shared_ptr<Texture> scratch_;
    bool software_ = false;
    std::optional<PixelRect> clip_;
    Color clearColor_;
    bool clearPending_ = false;
    bool drawnSinceClear_ = false;
    bool makingPicture_ = false;
    int density_ = 1;
    int fixedDensity_ = 0;
    std::uint64_t frame_ = 0;
    DrawStats currentFrame_;
    DrawStats lastFrame_;
    bool reportedFailure_ = false;
};

}  // namespace platform
