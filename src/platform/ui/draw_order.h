#pragma once

#include <span>
#include <vector>

namespace platform {

class Canvas;
class CanvasScaler;
class GameObject;
class SpriteRenderer;

// What the scene draws, back to front: every active world sprite and every active root
// canvas, by sorting order. At equal order sprites go under canvases, and within each kind
// hierarchy order decides (later on top). Collecting also lays the canvases out, so the
// drawing and the hit tests of a frame see the same rectangles. Kept between frames so a
// frame does not allocate.
class DrawOrder {
public:
    struct Entry {
        int sortingOrder = 0;
        int layer = 0;     // 0 sprite, 1 canvas: the tie rule
        int sequence = 0;  // hierarchy order
        Canvas* canvas = nullptr;
        SpriteRenderer* sprite = nullptr;
    };

    void Collect(const CanvasScaler& scaler);
    std::span<const Entry> entries() const { return entries_; }

private:
    void Walk(GameObject& object, bool insideCanvas, const CanvasScaler& scaler);

    std::vector<Entry> entries_;
    int sequence_ = 0;
};

}  // namespace platform
