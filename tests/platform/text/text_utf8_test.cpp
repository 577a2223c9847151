/*
 * Runs tables of input and expected output through the two UTF-8 text helpers, one that cleans a
 * string and one that trims its end.
 */
#include "platform/text/text_utf8.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextUtf8, SanitizeKeepsTextAndCleansTheRest) {
    // The control case passes its length, 6, since a plain literal would end at the embedded NUL.
    // The cut-off E3 81 yields one U+FFFD, but ED A0 80 yields three, as A0 may not follow ED.
    struct Case {
        const char* why;
        std::string in;
        std::string out;
    } const cases[] = {
        {"plain text is untouched", "Größe 今日 คะแนน", "Größe 今日 คะแนน"},
        {"CR LF and lone CR become LF", "a\r\nb\rc", "a\nb\nc"},
        {"tab becomes a space", "a\tb", "a b"},
        {"other controls go",
         std::string("a\x01\x7f"
                     "b\0c",
                     6),
         "abc"},
        {"a stray continuation byte becomes U+FFFD", "a\x80z", "a\uFFFDz"},
        {"a truncated sequence becomes U+FFFD", "a\xE3\x81", "a\uFFFD"},
        {"an encoded surrogate is ill-formed", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SanitizeText(c.in), c.out);
    }
}

TEST(TextUtf8, TrimBreakSpacesDropsOnlyTrailingBreakSpaces) {
    // U+3000 and U+200B are trimmed like a space; the no-break U+00A0 stays.
    struct Case {
        std::string in;
        std::string out;
    } const cases[] = {
        {"word  ", "word"}, {"  word", "  word"},   {"あ\u3000", "あ"},
        {"a\u200B", "a"},   {"a\u00A0", "a\u00A0"}, {"   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TrimBreakSpaces(c.in), c.out);
    }
}

}  // namespace
}  // namespace platform
