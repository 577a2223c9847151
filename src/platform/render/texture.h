#pragma once

struct SDL_Texture;

namespace platform {

// An image the renderer can draw, in pixels. Owned through shared pointers; the last owner
// frees it.
class Texture {
public:
    Texture(SDL_Texture* native, int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Texture* native() const { return native_; }

private:
    SDL_Texture* native_;
    int width_;
    int height_;
};

}  // namespace platform
