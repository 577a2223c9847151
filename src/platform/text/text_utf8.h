#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Makes caller text safe to hand to ICU and SDL_ttf: ill-formed bytes become U+FFFD, CR LF and
// lone CR become '\n', tabs become spaces and other control characters go.
std::string SanitizeText(std::string_view utf8);

// The code point at `pos` of well-formed UTF-8; advances `pos` past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos);
void AppendCodePoint(std::string& out, char32_t cp);
// The code points of well-formed UTF-8.
std::size_t CountCodePoints(std::string_view utf8);

// `text` without the spaces a line break swallows at its end.
std::string_view TrimBreakSpaces(std::string_view text);

}  // namespace platform
