#include "platform/render/texture.h"

#include <SDL.h>

namespace platform {

Texture::Texture(SDL_Texture* native, int width, int height)
    : native_(native), width_(width), height_(height) {}

Texture::~Texture() {
    if (native_ != nullptr)
        SDL_DestroyTexture(native_);
}

}  // namespace platform
