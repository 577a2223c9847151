/*
 * Converts UTF-8 to ICU's string type, upper-cases it as a whole under the tag's locale and
 * converts it back, so the result can differ in length from the input.
 */
#include "platform/text/text_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace platform {
namespace {

icu::Locale LocaleFor(std::string_view tag) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(
        icu::StringPiece(tag.data(), static_cast<int32_t>(tag.size())), status);
    // ICU can report a bad tag by status or by a bogus locale, so both are checked.
    if (U_FAILURE(status) || locale.isBogus())
        return icu::Locale::getRoot();
    return locale;
}

}  // namespace

std::string TextCase::ToUpper(std::string_view utf8, std::string_view languageTag) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.toUpper(LocaleFor(languageTag));
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace platform
