#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/sprite.h"

namespace platform {

class Renderer;
class Texture;

// The sprites of one renderer and their pixels. It belongs to the renderer whose textures it
// holds and dies with it. Finding a sprite reads only its size; its pixels are decoded when
// it is first drawn, so what is never shown (a popup not yet opened) costs no memory.
// Sprites are rasterised at build time at 1, 2 and up to MAX_DENSITY pixels per reference
// unit ("sprite/<name>.png", "sprite/<name>@2x.png", ...); a sprite is drawn from the
// smallest that is sharp at the renderer's sprite density, and decoded again at a higher
// one when the density rises. A missing sprite is logged once and answers null.
class SpriteLibrary {
public:
    static constexpr int MAX_DENSITY = MORVALE_SPRITE_SCALE;

    explicit SpriteLibrary(Renderer& renderer);
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    // The current renderer's library; null without a renderer.
    static SpritePtr Get(std::string_view name);
    // A picture loaded by resource path ("texture/char_01"), one pixel per unit.
    static SpritePtr LoadTexture(std::string_view path);
    // Forgets the current renderer's sprites, for tests that change the resources.
    static void Clear();

    SpritePtr Find(std::string_view name);
    SpritePtr FindTexture(std::string_view path);
    // A sprite drawn from `texture`, which the library keeps from now on.
    SpritePtr Adopt(std::string name, std::shared_ptr<Texture> texture, float pixelsPerUnit);
    // The pixels of `sprite` at the renderer's sprite density, decoded now if they are not
    // yet; null for a sprite this library does not know or whose file cannot be decoded.
    const Texture* Pixels(const Sprite& sprite);
    void Forget();

    // What is decoded now: pictures and their bytes.
    size_t decodedCount() const;
    size_t decodedBytes() const;

private:
    struct Entry {
        std::string file;  // the 1 px per unit picture; denser ones beside it
        int maxDensity = 1;
        int density = 0;  // of `texture`
        std::shared_ptr<Texture> texture;
        bool failed = false;
    };
    SpritePtr Cached(const std::string& key, const std::string& path, std::string_view name,
                     int maxDensity);
    void Decode(Entry& entry, int density, std::string_view name);
    void ApplySlice(Sprite& sprite);

    Renderer& renderer_;
    std::unordered_map<std::string, SpritePtr> sprites_;
    std::unordered_map<std::uint64_t, Entry> pixels_;
    std::unordered_map<std::string, std::array<float, 4>> slices_;
    bool slicesLoaded_ = false;
};

}  // namespace platform
