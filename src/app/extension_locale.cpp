// The language-dependent helper lives with the language, above the static tables.
#include "app/app_common.h"
#include "platform/text/text_case.h"
#include "player/ext/extension_method.h"
#include "static_data/locale.h"

namespace VelkUtil {

std::string ExtensionMethod::Locale(std::string_view o) {
    return Statics::Locale::Get(o, App::AppCommon::CurrentLanguage());
}

std::string ExtensionMethod::LocaleUpper(std::string_view o) {
    const App::ELanguage language = App::AppCommon::CurrentLanguage();
    return platform::TextCase::ToUpper(Statics::Locale::Get(o, language),
                                       App::AppCommon::LanguageTag(language));
}

}  // namespace VelkUtil
