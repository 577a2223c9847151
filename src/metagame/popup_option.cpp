/*
 * Shows the settings and passes each tap on to the sound manager, the application root or another
 * popup. For the two switches the active state of the on and off objects serves as the working
 * state: RefreshToggle loads it from the sound manager, and Flip reverses it and returns the value
 * to store. Refresh sets all captions and ends in RefreshToggle, so it suits both opening and a
 * change of language.
 */
#include "metagame/popup_option.h"

#include <iterator>

#include "app/app_common.h"
#include "app/sound_manager.h"
#include "metagame/popup_language.h"
#include "metagame/popup_manager.h"
#include "platform/core/game_object.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"

namespace MetaGame {
namespace {

using platform::null_safe::SetActive;

using VelkUtil::ExtensionMethod;

// Takes a key and not a finished text, unlike the null-safe helper of the same name, which is why
// only SetActive is imported above.
void SetText(platform::Text* label, const char* key) {
    if (label != nullptr)
        label->SetText(ExtensionMethod::Locale(key));
}

// A missing object counts as inactive.
bool IsActive(const platform::GameObject* object) {
    return object != nullptr && object->activeSelf();
}

}  // namespace

// By the enumeration's value; None has no name.
const char* PopupOption::LanguageKey(App::ELanguage language) {
    static constexpr const char* KEYS[] = {
        nullptr,       "LANGUAGE_EN",      "LANGUAGE_KO",
        "LANGUAGE_JA", "LANGUAGE_ZH_SIMP", "LANGUAGE_ZH_TRAD",
        "LANGUAGE_DE", "LANGUAGE_FR",      "LANGUAGE_ES",
        "LANGUAGE_TH", "LANGUAGE_ID",
    };
    // A negative value turns into a huge unsigned one, so the single upper bound below covers both
    // ends.
    const auto index = static_cast<size_t>(language);
    return index < std::size(KEYS) ? KEYS[index] : nullptr;
}

void PopupOption::OnEnable() {
    Refresh();
}

void PopupOption::Refresh() {
    if (m_Title != nullptr)
        m_Title->SetText(ExtensionMethod::LocaleUpper(KEY_TITLE));
    SetText(m_Rate, KEY_RATE);
    SetText(m_Contact, KEY_CONTACT);
    SetText(m_Login, KEY_LOGIN);
    SetText(m_Sound, KEY_SFX);
    SetText(m_Music, KEY_BGM);
    // Stays last: it replaces the login caption set above with the logout one when the player is
    // signed in.
    RefreshToggle();
}

// PopupPause calls this alone when it opens and writes its own title.
void PopupOption::RefreshToggle() {
    SetText(m_Login, App::AppCommon::IsSocialSignedIn() ? KEY_LOGOUT : KEY_LOGIN);
    SetActive(m_Bgm_Off, App::SoundManager::IsMuteBGM());
    SetActive(m_Bgm_On, !IsActive(m_Bgm_Off));
    SetActive(m_Sfx_Off, App::SoundManager::IsMuteSFX());
    SetActive(m_Sfx_On, !IsActive(m_Sfx_Off));
    // m_Sound is the caption of the effects switch and m_Music that of the music.
    Recolour(m_Sound, m_Sfx_On);
    Recolour(m_Music, m_Bgm_On);
    if (const char* key = LanguageKey(App::AppCommon::CurrentLanguage()))
        SetText(m_Language, key);
}

void PopupOption::Recolour(platform::Text* caption, const platform::GameObject* on) {
    if (caption != nullptr)
        caption->SetColor(IsActive(on) ? m_EnableColor : m_DisableColor);
}

bool PopupOption::Flip(platform::GameObject* on, platform::GameObject* off) {
    // The second line reads the state the first has just set, so the looks stay opposite. From on:
    // the on object goes off, the off object comes on, and the result is true, meaning mute.
    SetActive(on, !IsActive(on));
    SetActive(off, !IsActive(on));
    return IsActive(off);
}

// The click is asked for before the switch moves, so turning effects back on is silent.
void PopupOption::OnBGM() {
    App::SoundManager::PlayFX_BTN();
    App::SoundManager::IsMuteBGM(Flip(m_Bgm_On, m_Bgm_Off));
    Recolour(m_Music, m_Bgm_On);
}

void PopupOption::OnSFX() {
    App::SoundManager::PlayFX_BTN();
    App::SoundManager::IsMuteSFX(Flip(m_Sfx_On, m_Sfx_Off));
    Recolour(m_Sound, m_Sfx_On);
}

void PopupOption::OnLanguage() {
    App::SoundManager::PlayFX_BTN();
    // The language popup opens on top of this one and calls Refresh here when it closes.
    PopupManager::ShowPopup<PopupLanguage>();
}

void PopupOption::OnContact() {
    App::SoundManager::PlayFX_BTN();
    if (App::AppCommon* root = App::AppCommon::instance())
        root->SendEmail();
}

void PopupOption::OnRate() {
    App::SoundManager::PlayFX_BTN();
    App::AppCommon::OpenURL(App::AppCommon::REVIEW_URL());
}

void PopupOption::OnLogin() {
    App::SoundManager::PlayFX_BTN();
    App::AppCommon* root = App::AppCommon::instance();
    // The sign-in state decides which way the tap goes, not the caption on the button.
    if (!App::AppCommon::IsSocialSignedIn()) {
        if (root != nullptr)
            root->Social_Login();
        SetText(m_Login, KEY_LOGOUT);
    } else {
        if (root != nullptr)
            root->Social_Logout();
        SetText(m_Login, KEY_LOGIN);
    }
}

void PopupOption::OnClose() {
    Popup::OnClose();
}

}  // namespace MetaGame
