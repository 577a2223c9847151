/*
 * Declares a popup with one tap handler without parameters per language, all ending in Choose.
 * Marks and labels are separate members, and Rows pairs them with their language so that Refresh
 * can treat them in one loop. Refresh also runs at each enabling, so a language changed while the
 * popup was hidden shows correctly.
 */
#pragma once

#include <array>

#include "metagame/popup_alert.h"
#include "platform/core/color.h"
#include "static_data/e_language.h"

namespace MetaGame {

// The choice of the ten languages. Each tap stores the language at once and relabels this
// popup; the screens already built follow when it closes.
class PopupLanguage : public PopupAlert {
public:
    METAGAME_POPUP(PopupLanguage);

    static constexpr const char* KEY_TITLE = "LANGUAGE_TITLE";
    static constexpr const char* KEY_CONTENTS = "LANGUAGE_BTN_LABEL_OK";
    static constexpr const char* KEY_OK = "LANGUAGE_OK";
    static constexpr int LANGUAGES = 10;

    // Refresh turns on the mark of the current language and turns off the others; a null mark or
    // label is skipped.
    platform::GameObject* m_En_On = nullptr;
    platform::GameObject* m_Ko_On = nullptr;
    platform::GameObject* m_Ja_On = nullptr;
    platform::GameObject* m_Zh_Simp_On = nullptr;
    platform::GameObject* m_Zh_Trad_On = nullptr;
    platform::GameObject* m_De_On = nullptr;
    platform::GameObject* m_Fr_On = nullptr;
    platform::GameObject* m_Es_On = nullptr;
    platform::GameObject* m_Th_On = nullptr;
    platform::GameObject* m_Id_On = nullptr;
    platform::Text* m_EN = nullptr;
    platform::Text* m_KO = nullptr;
    platform::Text* m_JA = nullptr;
    platform::Text* m_ZH_SIMP = nullptr;
    platform::Text* m_ZH_TRAD = nullptr;
    platform::Text* m_De = nullptr;
    platform::Text* m_Fr = nullptr;
    platform::Text* m_Es = nullptr;
    platform::Text* m_Th = nullptr;
    platform::Text* m_Id = nullptr;
    // Both start white, so the chosen label differs in colour only once these are given different
    // values.
    platform::Color m_EnableColor = platform::Color::White();
    platform::Color m_DisableColor = platform::Color::White();

    void Refresh();
    // A further language needs a handler here, a mark, a label, a row in Rows, a higher LANGUAGES
    // and a name in PopupOption::LanguageKey.
    void OnEn() { Choose(App::ELanguage::En); }
    void OnKo() { Choose(App::ELanguage::Ko); }
    void OnJa() { Choose(App::ELanguage::Ja); }
    void OnZhSimp() { Choose(App::ELanguage::Zh_Simp); }
    void OnZhTrad() { Choose(App::ELanguage::Zh_Trad); }
    void OnDe() { Choose(App::ELanguage::De); }
    void OnFr() { Choose(App::ELanguage::Fr); }
    void OnEs() { Choose(App::ELanguage::Es); }
    void OnTh() { Choose(App::ELanguage::Th); }
    void OnId() { Choose(App::ELanguage::Id); }
    // Closes, then relabels the lobby, the round's HUD and the options popup.
    void OnClose() override;

protected:
    void OnEnable() override { Refresh(); }

private:
    // Borrows the pointers of one language's members for the length of a Refresh.
    struct Row {
        App::ELanguage language;
        platform::GameObject* mark;
        platform::Text* label;
    };

    void Choose(App::ELanguage language);
    std::array<Row, LANGUAGES> Rows() const;
};

}  // namespace MetaGame
