#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Texture;

namespace platform {

// An image the renderer can draw, in pixels. Owned through shared pointers (always made by
// std::make_shared); the last owner frees it. A texture that outlives the renderer that made it no
// longer names anything: native() answers null and the destructor leaves the freed renderer alone.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    Texture(SDL_Texture* native, int width, int height, std::weak_ptr<const void> renderer,
            bool opaque = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Every pixel fully opaque: drawn without blending when its colour is opaque too.
    bool opaque() const { return opaque_; }
    // Unique for the process's lifetime, unlike the address: a key for derived pictures.
    std::uint64_t id() const { return id_; }
    SDL_Texture* native() const { return renderer_.expired() ? nullptr : native_; }
    // A copy of the pixels in memory (ARGB8888, rows of width), kept where the renderer
    // blends them itself; null otherwise.
    const std::uint32_t* pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    void KeepPixels(std::vector<std::uint32_t> pixels) { pixels_ = std::move(pixels); }

private:
    SDL_Texture* native_;
    int width_;
    int height_;
    std::weak_ptr<const void> renderer_;
    bool opaque_;
    std::uint64_t id_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace platform
