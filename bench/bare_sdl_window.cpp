// The yardstick of the idle window: a bare SDL program that opens a 480 x 800 window with
// the same renderer the game asks for and presents a cleared frame 60 times a second, paced
// the way the game paces its frames. tools/render/idle_cpu.sh runs it beside the game.
//   bare_sdl_window SECONDS
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return 1;
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 800,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr)
        return 1;
    using clock = std::chrono::steady_clock;
    const auto frame =
        std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / 60));
    const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(
                                        std::chrono::duration<double>(seconds));
    auto next = clock::now();
    bool running = true;
    while (running && clock::now() < end) {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0)
            running = running && e.type != SDL_QUIT;
        SDL_SetRenderDrawColor(renderer, 0xF2, 0xC5, 0x7C, 0xFF);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        next += frame;
        if (next < clock::now())
            next = clock::now();
        std::this_thread::sleep_until(next);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
