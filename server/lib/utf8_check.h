#pragma once

#include <cstddef>
#include <string_view>

namespace cloudserver {

// UTF-8 as the JSON tree stores it: well-formed sequences only, no surrogates, no overlong
// forms.
struct Utf8Check {
    static bool Valid(std::string_view text);
    // Code points of valid UTF-8 text.
    static std::size_t CodePoints(std::string_view text);
};

}  // namespace cloudserver
