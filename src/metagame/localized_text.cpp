/*
 * Writes the key's text in the current language to the label on the same object; without a label
 * or a key, the text stays as it is.
 */
#include "metagame/localized_text.h"

#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"

namespace MetaGame {

void LocalizedText::Apply() {
    auto* label = gameObject().GetComponent<platform::Text>();
    if (label == nullptr || key.empty())
        return;
    using VelkUtil::ExtensionMethod;
    label->SetText(upperCase ? ExtensionMethod::LocaleUpper(key) : ExtensionMethod::Locale(key));
}

}  // namespace MetaGame
