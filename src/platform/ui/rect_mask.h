#pragma once

#include <optional>

#include "platform/ui/graphic.h"

namespace platform {

struct PixelRect;

// Clips everything under its object to its rectangle: what lies outside is neither drawn nor
// hit. It draws nothing itself; as a raycast target (the default) it takes the pointer over
// its whole rectangle, so a drag in a gap between rows still reaches the scroll view. A
// marker child that it keeps last among its children ends the clip after them, so it must
// be the only graphic on its object. A disabled mask clips nothing.
class RectMask : public Graphic {
public:
    // Whether a canvas-space point may hit what lies under the mask.
    bool Lets(Vector2 canvasPoint) const;

    void Draw(Renderer& renderer, const CanvasScaler& scaler) override;

    // The clip in force under `object`'s masks (with or without the mask on `object` itself)
    // inside its canvas; none when nothing clips.
    static std::optional<PixelRect> ClipFor(const GameObject& object, bool includeOwn,
                                            const CanvasScaler& scaler);

protected:
    void Awake() override;

private:
    void KeepEndLast();

    GameObject* end_ = nullptr;
};

}  // namespace platform
