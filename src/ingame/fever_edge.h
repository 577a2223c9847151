#pragma once

#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace platform {
class Image;
}

// The fever frame: the "FEVER" label and stars down both screen edges whose colours cycle
// while fever mode is on.
class FeverEdge : public platform::Component {
public:
    static constexpr float INVERVAL = 0.2f;

    std::vector<platform::Image*> m_LeftStars;
    std::vector<platform::Image*> m_RightStars;
    std::vector<platform::Color> m_FeverColors;
    platform::Image* m_Label = nullptr;

    // Shows the frame and starts one more colour routine; those already running go on, so
    // a long fever has several side by side.
    void StartFeverFx();
    // Hides the frame and stops every colour routine.
    void StopFeverFx();

private:
    platform::Routine Co_Fever();
    void ShowAll(bool show);
};
