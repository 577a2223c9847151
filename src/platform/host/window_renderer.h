#pragma once

#include <string_view>

struct SDL_Renderer;
struct SDL_Window;

namespace platform {

// Picks how a window is drawn. OpenGL that is itself a software rasteriser (a machine or
// virtual display without a GPU) costs far more per frame than SDL's software renderer,
// which also keeps the window's pixels, so a frame is sent only where it changed; there the
// software renderer is used. SDL_RENDER_DRIVER, when set, is followed as it stands.
class WindowRenderer {
public:
    // Null (SDL's error set) when no renderer could be made.
    static SDL_Renderer* Create(SDL_Window* window);
    // Whether an OpenGL renderer string names a software rasteriser.
    static bool IsSoftwareRasteriser(std::string_view glRenderer);

private:
    static bool DrawsInSoftware(SDL_Renderer* renderer);
};

}  // namespace platform
