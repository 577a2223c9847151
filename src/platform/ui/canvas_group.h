#pragma once

#include "platform/core/component.h"

namespace platform {

class GameObject;

// Fades a whole subtree at once: every graphic below draws with its alpha multiplied by the
// product of the group alphas on the way up to the root. A group that does not block
// raycasts lets the pointer through everything below it, as if those graphics were absent.
// A disabled group has no effect.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

    // The product of the alphas of the enabled groups on `object` and its ancestors; 1 when
    // there are none.
    static float AlphaOf(const GameObject& object);
    // False when an enabled group on `object` or an ancestor lets the pointer through.
    static bool BlocksRaycastsAt(const GameObject& object);

private:
    float alpha_ = 1.0f;
    bool blocksRaycasts_ = true;
};

}  // namespace platform
