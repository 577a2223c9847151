/*
 * Finds a label's font size by trial: each frame Update compares the text and box with those last
 * fitted and, on a change, starts at maxFontSize and steps down until Fits passes or the minimum
 * is reached. A later change to maxFontSize or minFontSize alone does not trigger a new fit.
 */
#include "platform/services/ads/ad_label_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

constexpr float SLACK = 0.5f;

}  // namespace

void AdLabelFit::Update(float /*deltaTime*/) {
    auto* label = gameObject().GetComponent<Text>();
    const RectTransform* rect = rectTransform();
    if (label == nullptr || rect == nullptr)
        return;
    const Vector2 box = rect->size();
    if (label->text() == fittedText_ && box.x == fittedBox_.x && box.y == fittedBox_.y)
        return;
    label->SetFontSize(maxFontSize);
    // Nothing measures without a renderer (headless runs that draw nothing): try again later.
    if (label->RenderedSize().x <= 0.0f)
        return;
    // Recorded only after a successful measurement, so an unmeasured label is tried again next
    // frame.
    fittedText_ = label->text();
    fittedBox_ = box;
    int size = static_cast<int>(std::ceil(maxFontSize));
    while (size > static_cast<int>(std::ceil(minFontSize)) && !Fits(*label)) {
        --size;
        label->SetFontSize(static_cast<float>(size));
    }
}

bool AdLabelFit::Fits(const Text& label) const {
    const Vector2 box = rectTransform()->size();
    const Vector2 used = label.RenderedSize();
    return used.x <= box.x + SLACK && used.y <= box.y + SLACK;
}

}  // namespace platform
