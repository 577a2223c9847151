#pragma once

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/ui/click_event.h"
#include "platform/ui/pointer_handler.h"

namespace platform {

class Graphic;

// A pressable control: it clicks when the pointer is released over it after pressing it.
// While held over it, its target graphic is tinted `pressed`; leaving restores `normal`.
// A button that is not interactable shows `disabled` and gets no events, but still keeps
// the pointer from what lies under it. Subclasses change the behaviour by overriding the
// handlers and calling these for the standard part (a button that clicks on the press starts
// its routine in OnPointerDown).
class Button : public Component, public PointerHandler {
public:
    struct Tints {
        Color normal = Color::White();
        Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    ClickEvent onClick;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // The graphic on the same object unless set; it must live as long as the button.
    Graphic* targetGraphic() const { return target_; }
    void SetTargetGraphic(Graphic* graphic);
    const Tints& tints() const { return tints_; }
    void SetTints(const Tints& tints);
    // Held down by the pointer and the pointer still over it.
    bool isPressed() const { return pointerDown_ && pointerInside_; }

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;
    void OnPointerEnter(const PointerEventData& event) override;
    void OnPointerExit(const PointerEventData& event) override;
    bool AcceptsPointer() const override { return interactable_ && isActiveAndEnabled(); }

protected:
    void Awake() override;
    void OnDisable() override;
    void ApplyTint();

private:
    Graphic* target_ = nullptr;
    Tints tints_;
    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    // Pressed since it was last switched off: a press lost to a deactivation never clicks.
    bool armed_ = false;
};

}  // namespace platform
