/*
 * Turns drags, wheel notches and time into one number, offset_, and places the content by it.
 * MoveTo is the one place that changes the offset, so the content and the listeners follow it from
 * there. During a drag OnDrag sets the offset while Update measures its speed; after the release
 * Update uses that speed for the fling, or springs back or snaps if the offset is out of range.
 * OnPotentialDrag, SetOffset, the wheel and disabling all end the motion through StopMovement.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/rect_mask.h"

namespace platform {
namespace {

// How far content pulled `overStretch` past an edge goes: less and less per unit pulled,
// never a whole viewport.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f)
        return 0.0f;
    // In a viewport of 400, a pull of 200 shows as about 86 and a pull of 400 as about 142.
    const float pulled = std::fabs(overStretch) * 0.55f / viewSize + 1.0f;
    return std::copysign((1.0f - 1.0f / pulled) * viewSize, overStretch);
}

// A critically damped spring toward `target` (the usual closed form), keeping the velocity.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float next = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0.0f) == (next > target)) {
        // The test also holds when the spring starts on the target, so it rests there with no
        // speed left.
        next = target;
        velocity = 0.0f;
    }
    return next;
}

// Closer than this to an edge the spring has arrived.
constexpr float SETTLED = 0.01f;

}  // namespace

ScrollRect* ScrollRect::Create(std::string name, GameObject* parent) {
    GameObject* viewport = GameObject::CreateUI(std::move(name), parent);
    viewport->AddComponent<RectMask>();
    auto* scroll = viewport->AddComponent<ScrollRect>();
    GameObject* content = GameObject::CreateUI("Content", viewport);
    scroll->SetContent(content->rectTransform());
    return scroll;
}

void ScrollRect::SetContent(RectTransform* content) {
    content_ = content;
    if (content_ == nullptr)
        return;
    // Anchored across the top edge with the pivot at the content's top, so the width follows the
    // viewport and a positive y moves the content up by the offset.
    content_->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    content_->SetPivot({0.5f, 1.0f});
    content_->SetSizeDelta({0.0f, content_->sizeDelta().y});
    content_->SetAnchoredPosition({0.0f, offset_});
}

float ScrollRect::viewportHeight() const {
    const RectTransform* rect = rectTransform();
    return rect != nullptr ? rect->size().y : 0.0f;
}

float ScrollRect::range() const {
    if (content_ == nullptr)
        return 0.0f;
    return std::max(content_->size().y - viewportHeight(), 0.0f);
}

float ScrollRect::Clamp(float offset) const {
    return std::clamp(offset, 0.0f, range());
}

float ScrollRect::verticalNormalizedPosition() const {
    const float full = range();
    if (full <= 0.0f)
        return 1.0f;
    return std::clamp(1.0f - offset_ / full, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    // With a range of 800, position 0.25 gives offset 600, as 1 is the top.
    SetOffset((1.0f - std::clamp(position, 0.0f, 1.0f)) * range());
}

void ScrollRect::SetOffset(float offset) {
    StopMovement();
    MoveTo(Clamp(offset));
    // Keeps the jump out of the speed that Update measures during a drag.
    previousOffset_ = offset_;
}

void ScrollRect::StopMovement() {
    velocity_ = 0.0f;
}

void ScrollRect::AddValueListener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
}

void ScrollRect::MoveTo(float offset) {
    // Lets callers pass the same offset every frame without waking the listeners.
    if (offset == offset_)
        return;
    offset_ = offset;
    if (content_ != nullptr)
        content_->SetAnchoredPosition({0.0f, offset_});
    // By index: a listener may add another, which then runs too.
    for (size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]();
}

float ScrollRect::LocalPerCanvasUnit() const {
    const RectTransform* rect = rectTransform();
    if (rect == nullptr)
        return 1.0f;
    const auto corners = rect->WorldCorners();
    // Takes the first two corners as the bottom and top of one side. A viewport 400 high that
    // covers 200 on the canvas gives 2, so a finger moving 50 moves the content 100.
    const float onCanvas = corners[1].y - corners[0].y;
    const float local = rect->size().y;
    return onCanvas > 0.0f && local > 0.0f ? local / onCanvas : 1.0f;
}

bool ScrollRect::OnPotentialDrag(const PointerEventData&) {
    // Read before StopMovement clears the speed. A view stretched past an edge counts as moving at
    // any speed.
    const bool moving = std::fabs(velocity_) > CATCH_SPEED || offset_ != Clamp(offset_);
    StopMovement();
    return moving;
}

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
    // A second pointer cannot take over a running drag; OnDrag and OnEndDrag check the pointer id
    // for the same reason.
    if (dragging_)
        return;
    dragging_ = true;
    dragPointer_ = event.pointerId;
    dragStartPointer_ = event.position.y;
    dragStartOffset_ = offset_;
    StopMovement();
}

void ScrollRect::OnDrag(const PointerEventData& event) {
    if (!dragging_ || event.pointerId != dragPointer_)
        return;
    // Canvas y runs up: a finger moving up pulls the content up, showing what lies below.
    float target = dragStartOffset_ + (event.position.y - dragStartPointer_) * LocalPerCanvasUnit();
    const float inside = Clamp(target);
    if (movementType_ == MovementType::Clamped) {
        target = inside;
    } else if (target != inside) {
        target = inside + RubberDelta(target - inside, viewportHeight());
    }
    MoveTo(target);
}

void ScrollRect::OnEndDrag(const PointerEventData& event) {
    if (event.pointerId == dragPointer_) {
        // The velocity is left as it is, for Update to fling with.
        dragging_ = false;
        dragPointer_ = -1;
    }
}

void ScrollRect::OnScroll(const PointerEventData&, float notches) {
    if (dragging_)
        return;
    StopMovement();
    // Positive notches move toward the top: from offset 100 with a step of 60, one notch gives 40
    // and the next stops at 0.
    MoveTo(Clamp(offset_ - notches * wheelStep_));
}

void ScrollRect::OnDisable() {
    // Drops the drag here, so a view enabled again does not wait for a release that may not reach
    // it.
    dragging_ = false;
    dragPointer_ = -1;
    StopMovement();
}

void ScrollRect::Update(float deltaTime) {
    // The drag speed below divides by the time step.
    if (deltaTime <= 0.0f)
        return;
    if (dragging_) {
        // The speed of the last frames, so a quick flick carries on and a pause stops it.
        const float frameSpeed = (offset_ - previousOffset_) / deltaTime;
        // Blends by time: a frame of 0.02 seconds takes over a fifth of the difference, and one of
        // 0.1 or more all of it.
        velocity_ += (frameSpeed - velocity_) * std::min(deltaTime * 10.0f, 1.0f);
    } else {
        const float inside = Clamp(offset_);
        // An elastic fling may run past the edge; from the next frame the spring takes over with
        // the speed it still has.
        if (offset_ != inside && movementType_ == MovementType::Elastic) {
            float next = SmoothDamp(offset_, inside, velocity_, ELASTICITY, deltaTime);
            if (std::fabs(next - inside) < SETTLED) {
                next = inside;
                velocity_ = 0.0f;
            }
            MoveTo(next);
        } else if (offset_ != inside) {
            // Reached with clamped edges when the range shrinks under the offset, for example
            // because the content got shorter.
            StopMovement();
            MoveTo(inside);
        } else if (velocity_ != 0.0f) {
            // The power of the time step makes the decay independent of the frame rate: a speed of
            // 600 is 81 after one second, in however many frames.
            velocity_ *= std::pow(DECELERATION_RATE, deltaTime);
            if (std::fabs(velocity_) < STOP_SPEED)
                velocity_ = 0.0f;
            float next = offset_ + velocity_ * deltaTime;
            if (movementType_ == MovementType::Clamped && next != Clamp(next)) {
                next = Clamp(next);
                velocity_ = 0.0f;
            }
            MoveTo(next);
        }
    }
    previousOffset_ = offset_;
}

}  // namespace platform
