#pragma once

#include "metagame/popup_option.h"

namespace MetaGame {

// The round's pause: the options' two switches with home, retry and the way to the options.
// While it is open the round stands still (its pause flag is held, also when a slide that
// was under way ends) and the music plays at half volume.
class PopupPause : public PopupOption {
public:
    METAGAME_POPUP(PopupPause);

    static constexpr float PAUSED_BGM_VOLUME = 0.5f;
    static constexpr const char* KEY_TITLE = "UI_PAUSE_TITLE";
    static constexpr const char* KEY_SCORE = "UI_SCORE";

    void OnHome();
    void OnRetry();
    void OnSetting();
    void OnClose() override;

    // Whether the pause popup is open (in the stack, not fading out).
    static bool IsOpen();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update(float deltaTime) override;
};

}  // namespace MetaGame
