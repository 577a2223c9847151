#include "metagame/label_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/text.h"

namespace MetaGame {
namespace {

// Half a unit of slack, so a measurement that rounds up by a pixel still fits.
constexpr float SLACK = 0.5f;

}  // namespace

void LabelFit::Update(float /*deltaTime*/) {
    const auto* label = gameObject().GetComponent<platform::Text>();
    const platform::RectTransform* rect = rectTransform();
    if (label == nullptr || rect == nullptr)
        return;
    platform::Vector2 box = rect->size();
    if (label->text() == fittedText_ && platform::Text::language() == fittedLanguage_ &&
        box.x == fittedBox_.x && box.y == fittedBox_.y)
        return;
    Fit();
}

void LabelFit::Fit() {
    auto* label = gameObject().GetComponent<platform::Text>();
    platform::RectTransform* rect = rectTransform();
    if (label == nullptr || rect == nullptr)
        return;
    fittedText_ = label->text();
    fittedLanguage_ = platform::Text::language();
    label->SetFontSize(maxFontSize);
    platform::Vector2 natural = label->RenderedSize();
    if (m_Backdrop != nullptr && !label->wrap() && natural.x > 0.0f) {
        float width = std::clamp(natural.x + 2.0f * backdropPadding, minBackdropWidth,
                                 std::max(minBackdropWidth, maxBackdropWidth));
        m_Backdrop->SetSizeDelta({width, m_Backdrop->sizeDelta().y});
    }
    fittedBox_ = rect->size();
    if (natural.x <= 0.0f || Fits(natural))
        return;
    // The largest whole size that fits, by bisection: a handful of measurements.
    int low = static_cast<int>(std::ceil(minFontSize));
    int high = static_cast<int>(std::ceil(maxFontSize)) - 1;
    while (low < high) {
        int middle = (low + high + 1) / 2;
        label->SetFontSize(static_cast<float>(middle));
        // Only the size kept is drawn; the others are measured.
        if (Fits(label->MeasuredSize())) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    label->SetFontSize(static_cast<float>(std::max(low, 1)));
}

bool LabelFit::Fits(platform::Vector2 used) const {
    platform::Vector2 box = rectTransform()->size();
    return used.x <= box.x + SLACK && used.y <= box.y + SLACK;
}

}  // namespace MetaGame
