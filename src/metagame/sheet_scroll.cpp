/*
 * Keeps a scroll position and a content height, and lays the content out again from both whenever
 * either is set.
 */
#include "metagame/sheet_scroll.h"

#include <algorithm>

#include "platform/core/rect_transform.h"

namespace MetaGame {

void SheetScroll::SetVerticalNormalizedPosition(float position) {
    position_ = std::clamp(position, 0.0f, 1.0f);
    Apply();
}

void SheetScroll::SetContentHeight(float height) {
    contentHeight_ = std::max(0.0f, height);
    Apply();
}

void SheetScroll::Apply() {
    if (m_Content == nullptr)
        return;
    m_Content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    m_Content->SetPivot({0.5f, 1.0f});
    m_Content->SetSizeDelta({m_Content->sizeDelta().x, contentHeight_});
    const float viewport = m_Viewport != nullptr ? m_Viewport->size().y : 0.0f;
    // Content 1220 high in a viewport of 800 can travel 420, so position 0.25 moves it up by 315.
    const float travel = std::max(0.0f, contentHeight_ - viewport);
    m_Content->SetAnchoredPosition({m_Content->anchoredPosition().x, (1.0f - position_) * travel});
}

}  // namespace MetaGame
