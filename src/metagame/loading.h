#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace platform {
class Image;
}

// The loading overlay that covers the screen while the app loads its data: its dots light
// one at a time, in list order, while it is active.
class Loading : public platform::Component {
public:
    static constexpr float DOT_INTERVAL = 0.1f;

    std::vector<platform::Image*> m_DotList;

protected:
    void OnEnable() override;

private:
    // Deactivation ends it and leaves the dots as they are; each activation starts at dot 0.
    platform::Routine Co_Dots();
};
