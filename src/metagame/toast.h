#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_singleton.h"

namespace platform {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace platform

namespace MetaGame {

// A short line over every screen that tells what just happened outside the game (a share
// that went to the clipboard), then fades by itself. It takes no taps, so it never stands
// in the player's way. One in the scene.
class Toast : public platform::Component {
    // The component stays on the layer's always-active object, so it can time the panel
    // it shows and hides.
public:
    static constexpr float SHOWN_SECONDS = 2.5f;
    static constexpr float FADE_SECONDS = 0.4f;

    static inline platform::SceneSingleton<Toast> singleton;

    platform::GameObject* m_Panel = nullptr;
    platform::Text* m_Label = nullptr;
    platform::CanvasGroup* m_Group = nullptr;

    // Shows `text` from the start of its time, in place of a line still showing.
    static void Show(const std::string& text);

    ~Toast() override;

protected:
    void Awake() override;

private:
    platform::Routine Co_Fade();
};

}  // namespace MetaGame
