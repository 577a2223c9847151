/*
 * Applies a tapped language and repaints the choice. Choose stores the language first and then has
 * Refresh read the current one back, so marks, colours and texts follow the application's state
 * rather than the tap. Screens built earlier are relabelled when OnClose runs.
 */
#include "metagame/popup_language.h"

#include "app/app_common.h"
#include "app/sound_manager.h"
#include "metagame/popup_manager.h"
#include "metagame/popup_option.h"
#include "platform/core/game_object.h"
#include "platform/core/prefs.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"

namespace MetaGame {

// The table is rebuilt from the members at each call. A row's place carries no meaning, since
// Refresh matches rows by language.
std::array<PopupLanguage::Row, PopupLanguage::LANGUAGES> PopupLanguage::Rows() const {
    using L = App::ELanguage;
    // Keep as many rows as LANGUAGES: with fewer the array would still compile and end in zeroed
    // rows.
    return {{
        {L::En, m_En_On, m_EN},
        {L::Ko, m_Ko_On, m_KO},
        {L::Ja, m_Ja_On, m_JA},
        {L::Zh_Simp, m_Zh_Simp_On, m_ZH_SIMP},
        {L::Zh_Trad, m_Zh_Trad_On, m_ZH_TRAD},
        {L::De, m_De_On, m_De},
        {L::Fr, m_Fr_On, m_Fr},
        {L::Es, m_Es_On, m_Es},
        {L::Th, m_Th_On, m_Th},
        {L::Id, m_Id_On, m_Id},
    }};
}

void PopupLanguage::Refresh() {
    using VelkUtil::ExtensionMethod;
    const App::ELanguage current = App::AppCommon::CurrentLanguage();
    for (const Row& row : Rows()) {
        const bool chosen = row.language == current;
        if (row.mark != nullptr)
            row.mark->SetActive(chosen);
        if (row.label != nullptr) {
            row.label->SetColor(chosen ? m_EnableColor : m_DisableColor);
            // The names of the languages are localised too, so all labels are looked up again and
            // not just the two that change colour.
            row.label->SetText(ExtensionMethod::Locale(PopupOption::LanguageKey(row.language)));
        }
    }
    SetTexts(ExtensionMethod::LocaleUpper(KEY_TITLE), ExtensionMethod::Locale(KEY_CONTENTS),
             ExtensionMethod::Locale(KEY_OK));
}

void PopupLanguage::Choose(App::ELanguage language) {
    if (App::AppCommon* root = App::AppCommon::instance()) {
        root->SetLanguage(language);
        // The player's choice is on disk at once, as the sound switches are.
        platform::Prefs::Save();
    }
    Refresh();
    App::SoundManager::PlayFX_BTN();
}

void PopupLanguage::OnClose() {
    PopupAlert::OnClose();
    if (App::AppCommon* root = App::AppCommon::instance())
        root->RefreshText();
    if (PopupOption* options = PopupManager::GetPopup<PopupOption>())
        options->Refresh();
}

}  // namespace MetaGame
