#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/drag_handler.h"

namespace platform {

class GameObject;
class RectTransform;

// A vertical scroll view on its viewport object: the content, a child anchored at the
// viewport's top, moves up and down by pointer drags, flings on with a deceleration when
// let go, and follows the mouse wheel. With Elastic edges (the default) a drag may pull the
// content past an end, against a growing resistance, and it springs back when let go; with
// Clamped edges it stops at the ends. The viewport clips the content (RectMask).
class ScrollRect : public Component, public DragHandler {
public:
    enum class MovementType { Elastic, Clamped };

    // The speed a fling keeps after one second (it decays exponentially).
    static constexpr float DECELERATION_RATE = 0.135f;
    // The smoothing time of the spring back from beyond an edge, in seconds.
    static constexpr float ELASTICITY = 0.1f;
    // Slower than this a fling stops, in canvas units per second.
    static constexpr float STOP_SPEED = 1.0f;
    static constexpr float DEFAULT_WHEEL_STEP = 60.0f;
    // Moving faster than this, the view is caught by a press rather than tapped through.
    static constexpr float CATCH_SPEED = 60.0f;

    // A viewport named `name` under `parent` with its mask, this scroll view and an empty
    // content; size and place the viewport afterwards.
    static ScrollRect* Create(std::string name, GameObject* parent);

    RectTransform* content() const { return content_; }
    // Anchors `content` at the viewport's top; its height is what it holds.
    void SetContent(RectTransform* content);
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType type) { movementType_ = type; }
    // Canvas units per wheel notch.
    float wheelStep() const { return wheelStep_; }
    void SetWheelStep(float step) { wheelStep_ = step; }

    // How far the content is scrolled down from its top, in canvas units: 0 to range(),
    // beyond it only while an elastic edge stretches.
    float offset() const { return offset_; }
    // Moves there (kept within 0 to range()) and stops any motion.
    void SetOffset(float offset);
    // The content's height less the viewport's; 0 when the content fits.
    float range() const;
    float viewportHeight() const;
    // 1 at the top, 0 at the bottom; 1 when the content fits.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);
    // Canvas units per second, positive toward the bottom of the content.
    float velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    void StopMovement();

    // Runs after every change of the offset, in the order added.
    void AddValueListener(std::function<void()> listener);

    // Stops the view; a press that stops a moving view clicks nothing under it.
    bool OnPotentialDrag(const PointerEventData& event) override;
    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;
    void OnScroll(const PointerEventData& event, float notches) override;
    bool AcceptsPointer() const override { return isActiveAndEnabled(); }

protected:
    void Update(float deltaTime) override;
    void OnDisable() override;

private:
    void MoveTo(float offset);
    // Canvas units to the content's own units, which differ while the view is scaled.
    float LocalPerCanvasUnit() const;
    float Clamp(float offset) const;

    RectTransform* content_ = nullptr;
    MovementType movementType_ = MovementType::Elastic;
    float wheelStep_ = DEFAULT_WHEEL_STEP;
    float offset_ = 0.0f;
    float previousOffset_ = 0.0f;
    float velocity_ = 0.0f;
    bool dragging_ = false;
    int dragPointer_ = -1;
    float dragStartPointer_ = 0.0f;
    float dragStartOffset_ = 0.0f;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace platform
