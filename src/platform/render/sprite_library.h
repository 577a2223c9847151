#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/sprite.h"

namespace platform {

class Renderer;
class Texture;

// The sprites of one renderer and their pixels: "sprite/<name>.png" under the resources,
// rasterised at build time. It belongs to the renderer whose textures it holds and dies with
// it. A missing sprite is logged once and answers null.
class SpriteLibrary {
public:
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
    // The pixels of `sprite`; null for a sprite this library does not know.
    const Texture* Pixels(const Sprite& sprite);
    void Forget();

private:
    struct Borders {
        std::array<float, 4> units{};
    };
    SpritePtr Cached(const std::string& key, const std::string& path, std::string_view name,
                     float pixelsPerUnit);
    void LoadSlices();

    Renderer& renderer_;
    std::unordered_map<std::string, SpritePtr> sprites_;
    std::unordered_map<std::uint64_t, std::shared_ptr<Texture>> pixels_;
    std::unordered_map<std::string, Borders> slices_;
    bool slicesLoaded_ = false;
};

}  // namespace platform
