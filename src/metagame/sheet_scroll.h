#pragma once

#include "platform/core/component.h"

namespace platform {
class RectTransform;
}  // namespace platform

namespace MetaGame {

// A vertical scroll view for a sheet of fixed rows: the content hangs from the viewport's top
// and moves up inside it (the viewport clips it). The position is normalised: 1 shows the
// content's top, 0 its bottom; content no taller than the viewport does not move.
class SheetScroll : public platform::Component {
public:
    platform::RectTransform* m_Viewport = nullptr;
    platform::RectTransform* m_Content = nullptr;

    float verticalNormalizedPosition() const { return position_; }
    // Clamped to 0..1.
    void SetVerticalNormalizedPosition(float position);
    float contentHeight() const { return contentHeight_; }
    // The content keeps its width; the position stays where it was.
    void SetContentHeight(float height);

private:
    void Apply();

    float position_ = 1.0f;
    float contentHeight_ = 0.0f;
};

}  // namespace MetaGame
