#pragma once

#include <string>
#include <string_view>

namespace platform {

// Case mapping by the rules of a language: German "ß" becomes "SS", Turkish "i" becomes "İ",
// scripts without case (Korean, Japanese, Thai, Chinese) pass through unchanged.
class TextCase {
public:
    // `utf8` in upper case for `languageTag` ("en", "de", "zh-Hans" …); an unknown or empty
    // tag uses the language-neutral rules. Ill-formed UTF-8 comes back as U+FFFD.
    static std::string ToUpper(std::string_view utf8, std::string_view languageTag);
};

}  // namespace platform
