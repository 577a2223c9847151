#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/color.h"
#include "platform/render/texture.h"
#include "platform/render/vertex.h"
#include "platform/text/text_style.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace platform {

class SpriteLibrary;
class TextRenderer;

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A rendered label as textures: the glyphs (white, tint them) and, when the style has one,
// the outline ring beneath them. Sizes in output pixels.
struct TextTextures {
    std::shared_ptr<Texture> fill;
    std::shared_ptr<Texture> outline;
    int width = 0;
    int height = 0;
    int lineCount = 0;
};

// What one frame drew: calls SDL accepted and calls it refused (a freed texture, say).
struct DrawStats {
    int draws = 0;
    int failures = 0;
};

// Draws textured geometry into the window or, headless, into an off-screen surface. Both go
// through an SDL renderer, so layout and drawing are the same with and without a window.
// Every texture it makes, and the sprite library holding them, dies with it.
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
    // The frame presented last, and the one being drawn.
    const DrawStats& lastFrameStats() const { return lastFrame_; }
    const DrawStats& frameStats() const { return currentFrame_; }
    // Writes the last drawn frame as PNG, atomically. False (logged) on failure.
    bool Capture(const std::string& pngPath);

    // Loads a PNG (or any SDL_image format) into a texture; null and a log line on failure.
    std::shared_ptr<Texture> LoadTexture(const std::string& path);
    std::shared_ptr<Texture> TextureFromSurface(SDL_Surface* surface);

    // Cached: the same text and style give the same textures until evicted.
    const TextTextures& Text(std::string_view utf8, const TextStyle& style);
    TextRenderer& textRenderer();
    SpriteLibrary& sprites() { return *sprites_; }
    size_t textCacheSize() const { return textCache_.size(); }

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
    void Count(int sdlResult);
    bool DrawAsCopy(const Texture* texture, std::span<const Vertex> vertices,
                    std::span<const int> indices);

    SDL_Renderer* native_;
    SDL_Surface* target_;
    // Textures hold a weak view of it, so one that outlives the renderer frees nothing.
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SpriteLibrary> sprites_;
    DrawStats currentFrame_;
    DrawStats lastFrame_;
    bool reportedFailure_ = false;
    std::unordered_map<TextKey, TextEntry, TextKeyHash, TextKeyEqual> textCache_;
    std::uint64_t frame_ = 0;
};

}  // namespace platform
