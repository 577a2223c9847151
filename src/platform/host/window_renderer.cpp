#include "platform/host/window_renderer.h"

#include <SDL.h>
#include <fmt/format.h>

#include <array>
#include <cstring>

#include "platform/core/log.h"

namespace platform {
namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER, without the GL headers

}  // namespace

SDL_Renderer* WindowRenderer::Create(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer != nullptr && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr &&
        DrawsInSoftware(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (renderer == nullptr) {
        // The window's own pixels, sent by the display system: a texture framebuffer would
        // draw the whole window again through the same OpenGL every frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_RendererInfo info;
    if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0)
        Log::Info(fmt::format("The window is drawn by SDL's {} renderer.", info.name));
    return renderer;
}

bool WindowRenderer::IsSoftwareRasteriser(std::string_view glRenderer) {
    constexpr std::array<std::string_view, 5> SOFTWARE = {
        "llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "swrast"};
    for (std::string_view name : SOFTWARE)
        if (glRenderer.find(name) != std::string_view::npos)
            return true;
    return false;
}

// The renderer's OpenGL context is current right after it was made.
bool WindowRenderer::DrawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(GL_RENDERER_NAME) : nullptr;
    if (name == nullptr)
        return false;
    const std::string_view glRenderer(reinterpret_cast<const char*>(name));
    if (!IsSoftwareRasteriser(glRenderer))
        return false;
    Log::Info(fmt::format("OpenGL is drawn in software ({}).", glRenderer));
    return true;
}

}  // namespace platform
