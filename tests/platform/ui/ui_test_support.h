#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/frame_stepper.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_library.h"
#include "platform/render/texture.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"

namespace platform::ui_test {

// A clean scene, a 480 x 800 scaler, the default camera and no pointer state.
struct UiFixture : platform::testing::SceneFixture {
    UiFixture() { ResetUi(); }
    ~UiFixture() { ResetUi(); }
    static void ResetUi() {
        CanvasScaler::SetCurrent(480, 800);
        Camera::ResetMain();
        EventSystem::Reset();
        Input::Reset();
        Text::SetLanguage("en");
    }
};

// A software renderer drawing into an ARGB8888 surface, current while it lives.
class Headless {
public:
    Headless(int width, int height) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = std::make_unique<Renderer>(SDL_CreateSoftwareRenderer(surface_), surface_);
        Renderer::SetCurrent(renderer_.get());
    }
    ~Headless() { Renderer::SetCurrent(nullptr); }

    Renderer& renderer() { return *renderer_; }
    SDL_Surface* surface() { return surface_; }

    std::uint32_t Pixel(int x, int y) {
        renderer_->Flush();
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch);
        return row[x] & 0xFFFFFFu;  // RGB only; the surface's alpha is not the frame's
    }
    // The pixel under a canvas-space point, with the current scaler.
    std::uint32_t PixelAtCanvas(Vector2 canvas) {
        Vector2 p = CanvasScaler::Current().CanvasToPixel(canvas);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Pixels inside [x0, x1) x [y0, y1) that differ from `background`.
    int CountNot(std::uint32_t background, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                count += Pixel(x, y) != background;
        }
        return count;
    }

    // A texture of `width` x `height` filled column by column from `colours` (0xRRGGBB),
    // so tests can tell which part of a picture landed where.
    std::shared_ptr<Texture> Stripes(int width, int height,
                                     std::initializer_list<std::uint32_t> colours) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        int bands = static_cast<int>(colours.size());
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                         y * s->pitch);
            for (int x = 0; x < width; ++x)
                row[x] = 0xFF000000u | colours.begin()[x * bands / width];
        }
        auto texture = renderer_->TextureFromSurface(s);
        SDL_FreeSurface(s);
        return texture;
    }

private:
    SDL_Surface* surface_;
    std::unique_ptr<Renderer> renderer_;
};

// A sprite of the current renderer drawn from `texture`.
inline SpritePtr MakeSprite(std::shared_ptr<Texture> texture, std::string name,
                            float pixelsPerUnit = 1.0f) {
    return Renderer::Current()->sprites().Adopt(std::move(name), std::move(texture), pixelsPerUnit);
}

inline GameObject* MakeCanvas(std::string name, int sortingOrder = 0, bool expand = false) {
    GameObject* root = GameObject::CreateUI(std::move(name));
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    canvas->SetExpandToScreen(expand);
    return root;
}

// A UI child anchored at its parent's centre, its own centre `offset` from there.
inline GameObject* MakeBox(std::string name, GameObject* parent, Vector2 offset, Vector2 size) {
    GameObject* box = GameObject::CreateUI(std::move(name), parent);
    box->rectTransform()->SetAnchoredPosition(offset);
    box->rectTransform()->SetSizeDelta(size);
    return box;
}

// One pointer event at a canvas-space point, dispatched at once.
inline void Pointer(PointerPhase phase, Vector2 canvas, int id = 0) {
    Input::BeginFrame();
    Input::AddPointerEvent({phase, CanvasScaler::Current().CanvasToPixel(canvas), id});
    EventSystem::Process();
}

inline void Tap(Vector2 canvas) {
    Pointer(PointerPhase::Down, canvas);
    Pointer(PointerPhase::Up, canvas);
}

}  // namespace platform::ui_test
