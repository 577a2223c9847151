#pragma once

#include "platform/core/color.h"

namespace platform {

class Renderer;

// Draws one frame of the scene: the output is cleared to `clear` (which is what the
// letterbox margins show), then world sprites and canvases are drawn back to front in the
// order DrawOrder gives; a canvas draws its subtree in hierarchy order. Updates the current
// canvas scaler from the renderer's output size first.
class SceneDrawer {
public:
    static void Draw(Renderer& renderer, Color clear);
};

}  // namespace platform
