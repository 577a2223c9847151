/*
 * Answers fade, raycast and interactivity questions by walking from an object through its parents
 * to the root on each call, with no cached result, so a changed or disabled group counts from the
 * next query.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace platform {

void CanvasGroup::SetAlpha(float alpha) {
    // NaN would poison every colour below; it counts as invisible.
    alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::AlphaOf(const GameObject& object) {
    // Starting from 1 leaves an object without groups unchanged. A group at 0.5 under another at
    // 0.5 gives 1 * 0.5 * 0.5 = 0.25; one group at 0 hides everything below it.
    float alpha = 1.0f;
    for (const GameObject* node = &object; node != nullptr; node = node->parent()) {
        const auto* group = node->GetComponent<CanvasGroup>();
        if (group != nullptr && group->enabled())
            alpha *= group->alpha_;
    }
    return alpha;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    for (const GameObject* node = &object; node != nullptr; node = node->parent()) {
        const auto* group = node->GetComponent<CanvasGroup>();
        if (group != nullptr && group->enabled() && !group->blocksRaycasts_)
            return false;
    }
    return true;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    for (const GameObject* node = &object; node != nullptr; node = node->parent()) {
        const auto* group = node->GetComponent<CanvasGroup>();
        if (group != nullptr && group->enabled() && !group->interactable_)
            return false;
    }
    return true;
}

}  // namespace platform
