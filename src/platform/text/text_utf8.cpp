/*
 * Cleans and walks UTF-8 with ICU's macros. SanitizeText turns arbitrary bytes into well-formed
 * text, which the other functions can then step through, count or trim by whole code points.
 */
#include "platform/text/text_utf8.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace platform {

namespace {

bool IsBreakSpace(char32_t cp) {
    return cp == U' ' || cp == U'\u3000' || cp == U'\u200B';
}

}  // namespace

std::string SanitizeText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<std::int32_t>(utf8.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 cp = 0;
        U8_NEXT(bytes, i, length, cp);
        if (cp < 0) {
            cp = 0xFFFD;
        }
        if (cp == '\r') {
            // The CR of a CR LF pair writes nothing; the LF read on the next pass writes the
            // single newline.
            if (i < length && bytes[i] == '\n') {
                continue;
            }
            cp = '\n';
        }
        if (cp == '\t') {
            cp = ' ';
        }
        // Drops the C0 controls except newline, then DEL and the C1 range.
        const bool control = (cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp < 0xA0);
        if (!control) {
            AppendCodePoint(out, static_cast<char32_t>(cp));
        }
    }
    return out;
}

// `pos` must be below the size, because U8_NEXT reads a byte before it checks the length.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    auto i = static_cast<std::int32_t>(pos);
    UChar32 cp = 0;
    U8_NEXT(bytes, i, static_cast<std::int32_t>(utf8.size()), cp);
    pos = static_cast<std::size_t>(i);
    return cp < 0 ? U'\uFFFD' : static_cast<char32_t>(cp);
}

void AppendCodePoint(std::string& out, char32_t cp) {
    std::uint8_t buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, U8_MAX_LENGTH, static_cast<UChar32>(cp), error);
    // Surrogates and values above 0x10FFFF can't be encoded and append nothing.
    if (!error) {
        out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
    }
}

std::size_t CountCodePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string_view TrimBreakSpaces(std::string_view text) {
    while (!text.empty()) {
        auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        auto end = static_cast<std::int32_t>(text.size());
        UChar32 cp = 0;
        // Moves `end` back to the start of the last code point, so the cut below removes all three
        // bytes of a U+3000.
        U8_PREV(bytes, 0, end, cp);
        if (cp < 0 || !IsBreakSpace(static_cast<char32_t>(cp))) {
            break;
        }
        text = text.substr(0, static_cast<std::size_t>(end));
    }
    return text;
}

}  // namespace platform
