/*
 * Numbers each texture from a process-wide atomic counter starting at 1, and destroys the native
 * texture only while the renderer it was made with is still alive.
 */
#include "platform/render/texture.h"

#include <SDL.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<std::uint64_t> nextId{1};

}  // namespace

Texture::Texture(SDL_Texture* native, int width, int height, std::weak_ptr<const void> renderer,
                 bool opaque)
    : native_(native),
      width_(width),
      height_(height),
      renderer_(std::move(renderer)),
      opaque_(opaque),
      id_(nextId++) {}

Texture::~Texture() {
    if (native_ != nullptr && !renderer_.expired())
        SDL_DestroyTexture(native_);
}

}  // namespace platform
