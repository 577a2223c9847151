#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace MetaGame {

// The lobby: the title screen and the loading overlay over it. One instance in the scene;
// the static operations act on it and do nothing before it wakes.
class UIController : public platform::Component {
public:
    static constexpr const char* KEY_GAME_NAME = "MAIN_TITLE";

    static inline platform::SceneSingleton<UIController> singleton;

    // The lobby (title) screen, the round's screen and the loading overlay.
    platform::GameObject* m_Title = nullptr;
    platform::GameObject* m_IngameCanvas = nullptr;
    platform::GameObject* m_Loading = nullptr;
    // The game's name on the title screen.
    platform::Text* m_GameName = nullptr;

    static bool IsReady() { return singleton != nullptr; }

    // Back to the lobby: the lobby music, the title screen, refreshed displays.
    static void ShowTitle();
    // The round's screen in place of the title, with the coin counter; the screen is built
    // the first time.
    static void ShowIngame();
    // Refreshes every lobby display; also after a language change.
    static void Refresh();
    static void ShowLoading();
    static void HideLoading();

    ~UIController() override;

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace MetaGame
