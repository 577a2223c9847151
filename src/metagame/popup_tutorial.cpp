#include "metagame/popup_tutorial.h"

#include "platform/ui/text.h"
#include "player/ext/extension_method.h"

namespace MetaGame {

void PopupTutorial::OnEnable() {
    using VelkUtil::ExtensionMethod;
    if (m_Title != nullptr)
        m_Title->SetText(ExtensionMethod::LocaleUpper(KEY_TITLE));
    if (m_Contents != nullptr)
        m_Contents->SetText(ExtensionMethod::Locale(KEY_CONTENTS));
    if (m_Label_BtnOK != nullptr)
        m_Label_BtnOK->SetText(ExtensionMethod::Locale(KEY_OK));
}

}  // namespace MetaGame
