#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/vector2.h"

namespace platform {

class Text;

// Shrinks the label on its object from maxFontSize until its text fits the element's box;
// measured again whenever the text or the box changes. The promotions' texts come in two
// languages of quite different lengths.
class AdLabelFit : public Component {
public:
    float maxFontSize = 24.0f;
    float minFontSize = 10.0f;

protected:
    void Update(float deltaTime) override;

private:
    bool Fits(const Text& label) const;

    std::string fittedText_;
    Vector2 fittedBox_{-1.0f, -1.0f};
};

}  // namespace platform
