/*
 * Flattens the active scene into one back-to-front list. Collect restarts the list and walks each
 * root depth first, laying out root canvases on the way, then sorts.
 */
#include "platform/ui/draw_order.h"

#include <algorithm>
#include <tuple>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/sprite_renderer.h"

namespace platform {

void DrawOrder::Collect(const CanvasScaler& scaler) {
    entries_.clear();
    sequence_ = 0;
    for (const auto& root : Scene::Current().roots())
        Walk(*root, false, scaler);
    // The sequence number is unique, so the order is fully determined although std::sort is not
    // stable.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) {
        return std::tie(x.sortingOrder, x.layer, x.sequence) <
               std::tie(y.sortingOrder, y.layer, y.sequence);
    });
}

void DrawOrder::Walk(GameObject& object, bool insideCanvas, const CanvasScaler& scaler) {
    if (!object.activeInHierarchy() || object.destroyed())
        return;
    if (auto* sprite = object.GetComponent<SpriteRenderer>(); sprite && sprite->enabled())
        entries_.push_back({sprite->sortingOrder(), 0, sequence_++, nullptr, sprite});
    // Below a root canvas no further canvas is listed, but sprites still are. A disabled canvas
    // does not set the flag, so an enabled one beneath it can become a root itself.
    if (!insideCanvas) {
        auto* canvas = object.GetComponent<Canvas>();
        if (canvas != nullptr && canvas->enabled() && object.rectTransform() != nullptr) {
            canvas->ApplyLayout(scaler);
            entries_.push_back({canvas->sortingOrder(), 1, sequence_++, canvas, nullptr});
            insideCanvas = true;
        }
    }
    for (int i = 0; i < object.childCount(); ++i)
        Walk(*object.GetChild(i), insideCanvas, scaler);
}

}  // namespace platform
