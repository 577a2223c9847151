#pragma once

#include "platform/core/component.h"

namespace platform {

// The provider's canvas, "HouseAds": over the popups, under the loading overlay (1000), over
// the whole window including the banner's band. Its Update runs the provider's clock, so loads
// answer and the banner keeps its place every frame. It goes with the scene; the provider then
// builds a new one when an ad next needs it.
class AdStage : public Component {
public:
    static constexpr int SORTING_ORDER = 900;

    static AdStage* Build();
    // Removes a view of the stage (its object goes at the end of the frame).
    static void Remove(Component* view);

protected:
    void Update(float deltaTime) override;
    void OnDestroy() override;
};

}  // namespace platform
