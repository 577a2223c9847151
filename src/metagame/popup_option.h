#pragma once

#include "metagame/popup.h"
#include "platform/core/color.h"
#include "static_data/e_language.h"

namespace MetaGame {

// The options: the music and effects switches (stored the moment they flip), the current
// language and the way to the language popup, the rating and the support mail. The pause
// popup is one of these with the round's buttons added.
class PopupOption : public Popup {
public:
    METAGAME_POPUP(PopupOption);

    static constexpr const char* KEY_TITLE = "OPTION_TITLE";
    static constexpr const char* KEY_RATE = "OPTION_RATE";
    static constexpr const char* KEY_CONTACT = "OPTION_CONTACT";
    static constexpr const char* KEY_SFX = "OPTION_SFX";
    static constexpr const char* KEY_BGM = "OPTION_BGM";
    static constexpr const char* KEY_LOGIN = "OPTION_LOGIN";
    static constexpr const char* KEY_LOGOUT = "OPTION_LOGOUT";

    platform::GameObject* m_Sfx_On = nullptr;
    platform::GameObject* m_Sfx_Off = nullptr;
    platform::GameObject* m_Bgm_On = nullptr;
    platform::GameObject* m_Bgm_Off = nullptr;
    platform::Text* m_Music = nullptr;
    platform::Text* m_Sound = nullptr;
    platform::Text* m_Language = nullptr;
    platform::Text* m_Rate = nullptr;
    platform::Text* m_Contact = nullptr;
    platform::Text* m_Login = nullptr;
    platform::Color m_EnableColor = platform::Color::White();
    platform::Color m_DisableColor = platform::Color::White();

    // The name key of a language ("LANGUAGE_EN" ...); null for None.
    static const char* LanguageKey(App::ELanguage language);

    void Refresh();
    void RefreshToggle();
    void OnBGM();
    void OnSFX();
    void OnLanguage();
    void OnContact();
    void OnRate();
    void OnLogin();
    void OnClose() override;

protected:
    void OnEnable() override;

private:
    // Flips one switch's pair of looks; true when the switch is now off.
    static bool Flip(platform::GameObject* on, platform::GameObject* off);
    void Recolour(platform::Text* caption, const platform::GameObject* on);
};

}  // namespace MetaGame
