#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// Where user-perceived characters begin and end (ICU's extended grapheme clusters): a Hangul
// syllable, a letter with its combining marks, an emoji joined by ZWJ are each one cluster,
// which a caret steps over and a backspace erases whole.
class GraphemeBreaks {
public:
    // Byte offsets of every cluster boundary of well-formed UTF-8: 0 first, utf8.size() last
    // (just 0 for empty text).
    static std::vector<std::size_t> Boundaries(std::string_view utf8);
};

}  // namespace platform
