#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One of the game's own promotions that the house provider shows: its texts in English and
// Korean, and the cast of bread characters its pictures show (sprite prefixes, "char_06").
struct Promotion {
    struct Text {
        std::string en;
        std::string ko;
        // Korean for a "ko" language tag, English for every other.
        const std::string& For(std::string_view languageTag) const;
    };

    std::string id;
    Text title;
    Text line;
    // The banner's landing page: a few sentences more.
    Text page;
    std::vector<std::string> cast;
};

}  // namespace platform
