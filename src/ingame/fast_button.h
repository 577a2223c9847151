#pragma once

#include <functional>

#include "platform/core/routine.h"
#include "platform/ui/button.h"

namespace platform {
class Image;
}

namespace InGame {

// A button that clicks on the touch itself, one frame after the press; a sort must not
// wait for the finger to lift. The release fires nothing more.
class FastButton : public platform::Button {
public:
    using FUNCTION_VOID = std::function<void()>;

    static constexpr platform::Color HELD_TINT{0.5f, 0.5f, 0.5f, 1.0f};

    FUNCTION_VOID buttonFx;
    platform::Image* m_FxImage = nullptr;

    void OnPointerDown(const platform::PointerEventData& eventData) override;
    void OnPointerClick(const platform::PointerEventData& eventData) override;
    void OnPointerExit(const platform::PointerEventData& eventData) override;

private:
    platform::Routine Co_Press();
};

}  // namespace InGame
