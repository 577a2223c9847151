#include "metagame/popup_tutorial.h"

#include "app/app_common.h"
#include "platform/text/text_case.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"

namespace MetaGame {

void PopupTutorial::OnEnable() {
    using VelkUtil::ExtensionMethod;
    const char* tag = App::AppCommon::LanguageTag(App::AppCommon::CurrentLanguage());
    if (m_Title != nullptr)
        m_Title->SetText(platform::TextCase::ToUpper(ExtensionMethod::Locale(KEY_TITLE), tag));
    if (m_Contents != nullptr)
        m_Contents->SetText(ExtensionMethod::Locale(KEY_CONTENTS));
    if (m_Label_BtnOK != nullptr)
        m_Label_BtnOK->SetText(ExtensionMethod::Locale(KEY_OK));
}

}  // namespace MetaGame
