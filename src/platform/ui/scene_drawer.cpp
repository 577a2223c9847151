/*
 * Draws a frame by walking the scene's canvases and world sprites in the order DrawOrder collects.
 * Draw first brings the canvas scaler up to date, since the clip areas, the pixel scale and the
 * drawing all depend on it. DrawScene then clears the output and goes through the entries;
 * DrawCanvas sets a canvas's clip around DrawTree, which draws a graphic before its children.
 */
#include "platform/ui/scene_drawer.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite_renderer.h"

namespace platform {
namespace {

// A subtree under a group faded out entirely shows nothing.
bool FadedOut(const GameObject& object) {
    const auto* group = object.GetComponent<CanvasGroup>();
    return group != nullptr && group->enabled() && group->alpha() <= 0;
}

// An inactive, destroyed or faded-out object hides its whole subtree, while a disabled graphic
// hides only itself. Drawing the parent first puts it behind its children, and lets a RectMask set
// its clip and move its end marker before the loop reads the children.
void DrawTree(GameObject& object, Renderer& renderer, const CanvasScaler& scaler) {
    if (!object.activeInHierarchy() || object.destroyed() || FadedOut(object))
        return;
    if (Graphic* graphic = object.GetComponent<Graphic>(); graphic && graphic->enabled())
        graphic->Draw(renderer, scaler);
    for (int i = 0; i < object.childCount(); ++i)
        DrawTree(*object.GetChild(i), renderer, scaler);
}

// The far edges are rounded, not the size: edges at 10.4 and 110.6 become 10 and 111, so the width
// is 101. The mask code works out the same area for the clip it restores, so the two must agree.
PixelRect ReferenceArea(const CanvasScaler& scaler) {
    Vector2 min = scaler.offset();
    Vector2 max = min + Vector2{CanvasScaler::REFERENCE_WIDTH, CanvasScaler::REFERENCE_HEIGHT} *
                            scaler.scale();
    int left = static_cast<int>(std::lround(min.x)), top = static_cast<int>(std::lround(min.y));
    return {left, top, static_cast<int>(std::lround(max.x)) - left,
            static_cast<int>(std::lround(max.y)) - top};
}

void DrawCanvas(Canvas& canvas, Renderer& renderer, const CanvasScaler& scaler) {
    if (!canvas.expandToScreen())
        renderer.SetClip(ReferenceArea(scaler));
    DrawTree(canvas.gameObject(), renderer, scaler);
    // Without this the next sprite or expanded canvas would be drawn inside this canvas's clip.
    if (!canvas.expandToScreen())
        renderer.SetClip(std::nullopt);
}

void DrawScene(Renderer& renderer, Color clear, const CanvasScaler& scaler) {
    renderer.Clear(clear);
    static DrawOrder order;
    order.Collect(scaler);
    const Camera& camera = Camera::Main();
    for (const DrawOrder::Entry& entry : order.entries()) {
        if (entry.canvas != nullptr) {
            DrawCanvas(*entry.canvas, renderer, scaler);
        } else {
            entry.sprite->Draw(renderer, scaler, camera);
        }
    }
}

}  // namespace

void SceneDrawer::Draw(Renderer& renderer, Color clear) {
    CanvasScaler::SetCurrent(renderer.outputWidth(), renderer.outputHeight());
    const CanvasScaler& scaler = CanvasScaler::Current();
    renderer.SetPixelScale(scaler.scale());
    // A screen that shows new sprites has them decoded together, then drawn whole.
    renderer.sprites().DrawBatched([&] { DrawScene(renderer, clear, scaler); });
}

}  // namespace platform
