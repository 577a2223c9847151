/*
 * Fills the alert's title, text and OK caption in the current language whenever it is enabled.
 */
#include "metagame/popup_tutorial.h"

#include "player/ext/extension_method.h"

namespace MetaGame {

void PopupTutorial::OnEnable() {
    using VelkUtil::ExtensionMethod;
    SetTexts(ExtensionMethod::LocaleUpper(KEY_TITLE), ExtensionMethod::Locale(KEY_CONTENTS),
             ExtensionMethod::Locale(KEY_OK));
}

}  // namespace MetaGame
