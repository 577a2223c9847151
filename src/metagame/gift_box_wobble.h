#pragma once

#include "platform/core/component.h"

namespace MetaGame {

// A closed gift box that rocks and bobs while it may be picked; switched off (disabled), it
// stands still and upright again.
class GiftBoxWobble : public platform::Component {
public:
    static constexpr float PERIOD = 1.1f;
    static constexpr float TILT_DEGREES = 6.0f;
    static constexpr float BOB_SCALE = 0.04f;

    // Where this box is in the rocking, 0 to 1, so neighbours do not move in step.
    float phase = 0.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update(float deltaTime) override;

private:
    void Apply() const;

    float time_ = 0.0f;
};

}  // namespace MetaGame
