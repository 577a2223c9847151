#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/vector2.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

namespace MetaGame {

// Keeps the label on its object inside its rectangle in every language: whenever the text,
// the language or the rectangle changes, the font goes back to maxFontSize and shrinks (not
// below minFontSize) until the set lines fit. With a backdrop, a label that does not wrap
// first widens it, between minBackdropWidth and maxBackdropWidth, to the text plus
// backdropPadding on each side: a title ribbon grows with its title.
class LabelFit : public platform::Component {
public:
    float maxFontSize = 24.0f;
    float minFontSize = 12.0f;
    platform::RectTransform* m_Backdrop = nullptr;
    float minBackdropWidth = 0.0f;
    float maxBackdropWidth = 0.0f;
    float backdropPadding = 0.0f;

    // Fits now. Without a renderer there is nothing to measure and the label stays as it is.
    void Fit();

protected:
    void Update(float deltaTime) override;

private:
    bool Fits(platform::Vector2 used) const;

    std::string fittedText_;
    std::string fittedLanguage_;
    platform::Vector2 fittedBox_{-1.0f, -1.0f};
};

}  // namespace MetaGame
