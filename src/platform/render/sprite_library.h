#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/sprite.h"

struct SDL_Surface;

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
//
// A frame that shows several new sprites decodes them side by side (DrawBatched): its first
// drawing only notes what it lacks, which worker threads then decode before it is redrawn.
// What is about to be shown can be decoded ahead on a thread of its own (Prefetch).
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
    // Starts decoding the pixels Pixels will want, unless they are there or on their way.
    void Prefetch(const Sprite& sprite);
    // Runs `draw`; when it asked for pixels not decoded yet, decodes them all side by side
    // and runs `draw` again with them.
    void DrawBatched(const std::function<void()>& draw);
    void Forget();

    // What is decoded now: pictures and their bytes.
    size_t decodedCount() const;
    size_t decodedBytes() const;

private:
    // One file to decode for one entry; `surface` and `error` are filled off the main thread.
    struct Job {
        std::uint64_t id = 0;
        std::string file;
        int density = 0;
        std::string name;
        SDL_Surface* surface = nullptr;
        std::string error;
    };
    // A prefetch under way; one never taken frees its pixels.
    struct Pending {
        std::future<Job> job;
        Pending() = default;
        Pending(Pending&&) = default;
        Pending& operator=(Pending&& other);
        ~Pending() { Drop(); }
        void Drop();
    };
    struct Entry {
        std::string file;  // the 1 px per unit picture; denser ones beside it
        int maxDensity = 1;
        int density = 0;  // of `texture`
        std::shared_ptr<Texture> texture;
        bool failed = false;
        Pending pending;
    };
    struct Prefetcher;
    SpritePtr Cached(const std::string& key, const std::string& path, std::string_view name,
                     int maxDensity);
    void Decode(Entry& entry, int density, std::string_view name);
    std::optional<Job> Plan(Entry& entry, int density, std::string_view name);
    void Finish(Entry& entry, Job& job);
    bool Queue(std::uint64_t id, Entry& entry, int density, std::string_view name);
    bool DecodeBatch();
    void ApplySlice(Sprite& sprite);

    Renderer& renderer_;
    std::unordered_map<std::string, SpritePtr> sprites_;
    std::unique_ptr<Prefetcher> prefetcher_;
    std::unordered_map<std::uint64_t, Entry> pixels_;
    std::unordered_map<std::string, std::array<float, 4>> slices_;
    bool slicesLoaded_ = false;
    bool batching_ = false;
    std::vector<Job> batch_;
};

}  // namespace platform
