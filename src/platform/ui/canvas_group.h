#pragma once

#include "platform/core/component.h"

namespace platform {

class GameObject;

// Fades a whole subtree at once: every graphic below draws with its alpha multiplied by the
// product of the group alphas on the way up to the root. A group that does not block
// raycasts lets the pointer through everything below it, as if those graphics were absent;
// one that is not interactable still catches the pointer, but no handler below it is given
// events (a dialog fading out). A disabled group has no effect.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    // The product of the alphas of the enabled groups on `object` and its ancestors; 1 when
    // there are none.
    static float AlphaOf(const GameObject& object);
    // False when an enabled group on `object` or an ancestor lets the pointer through.
    static bool BlocksRaycastsAt(const GameObject& object);
    // False when an enabled group on `object` or an ancestor is not interactable.
    static bool InteractableAt(const GameObject& object);

private:
    float alpha_ = 1.0f;
    bool blocksRaycasts_ = true;
    bool interactable_ = true;
};

}  // namespace platform
