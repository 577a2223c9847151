/*
 * Turns pointer events into clicks and a tint. The down and inside flags together choose the
 * pressed look, while armed_ lets a click through only after an accepted press. State changes that
 * affect the look end in ApplyTint.
 */
#include "platform/ui/button.h"

#include <utility>

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace platform {

void Button::Awake() {
    // A graphic set before Awake is kept.
    if (target_ == nullptr)
        target_ = gameObject().GetComponent<Graphic>();
    ApplyTint();
}

void Button::OnDisable() {
    pointerDown_ = false;
    pointerInside_ = false;
    armed_ = false;
    ApplyTint();
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) {
        pointerDown_ = false;
        pointerInside_ = false;
        armed_ = false;
    }
    ApplyTint();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // The old graphic goes back to white, or it would keep this button's last tint.
    if (target_ != nullptr && target_ != graphic)
        target_->SetTint(Color::White());
    target_ = graphic;
    ApplyTint();
}

void Button::SetTints(const Tints& tints) {
    tints_ = tints;
    ApplyTint();
}

void Button::ApplyTint() {
    if (target_ == nullptr)
        return;
    if (!interactable_) {
        target_->SetTint(tints_.disabled);
    } else {
        target_->SetTint(isPressed() ? tints_.pressed : tints_.normal);
    }
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!AcceptsPointer())
        return;
    pointerDown_ = true;
    // A press implies the pointer is inside, so the pressed tint needs no enter event first.
    pointerInside_ = true;
    armed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    // armed_ stays set, so a click that follows the release still counts.
    pointerDown_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    // Disarmed before the handlers run, so one press gives at most one click.
    if (AcceptsPointer() && std::exchange(armed_, false))
        onClick.Invoke();
}

void Button::OnPointerEnter(const PointerEventData&) {
    pointerInside_ = true;
    ApplyTint();
}

void Button::OnPointerExit(const PointerEventData&) {
    pointerInside_ = false;
    ApplyTint();
}

}  // namespace platform
