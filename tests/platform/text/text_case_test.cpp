/*
 * Runs upper-casing over a table of language tags and texts, covering rules that depend on the
 * language, scripts without case, tags that are empty or cannot be parsed, and damaged input.
 */
#include "platform/text/text_case.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextCase, ToUpperFollowsTheLanguage) {
    struct Case {
        const char* name;
        const char* tag;
        const char* in;
        const char* out;
    };
    // The result may be longer than the input, as ß becomes SS. In the last case the literals are
    // split because "b" is a hex digit and would otherwise be read as part of the \xFF escape.
    const Case cases[] = {
        {"english", "en", "How to play", "HOW TO PLAY"},
        {"accents keep their marks", "fr", "Comment jouer à ça", "COMMENT JOUER À ÇA"},
        {"sharp s widens", "de", "So wird gespielt, Straße", "SO WIRD GESPIELT, STRASSE"},
        {"spanish", "es", "Cómo jugar", "CÓMO JUGAR"},
        {"indonesian", "id", "Cara bermain", "CARA BERMAIN"},
        {"turkish dotted i", "tr", "istanbul", "İSTANBUL"},
        {"dotless rules are Turkish only", "en", "istanbul", "ISTANBUL"},
        {"greek drops accents in upper case", "el", "Όνομα", "ΟΝΟΜΑ"},
        {"korean has no case", "ko", "게임 방법", "게임 방법"},
        {"japanese has no case", "ja", "遊び方 OK", "遊び方 OK"},
        {"thai has no case", "th", "วิธีเล่น", "วิธีเล่น"},
        {"script subtag", "zh-Hans", "玩法说明 abc", "玩法说明 ABC"},
        {"empty tag uses the neutral rules", "", "straße", "STRASSE"},
        {"unparsable tag uses the neutral rules", "!!", "abc", "ABC"},
        {"empty text", "en", "", ""},
        {"ill-formed UTF-8 becomes U+FFFD", "en",
         "a\xFF"
         "b",
         "A\xEF\xBF\xBD"
         "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text goes first and the tag second, the reverse of their order in Case.
        EXPECT_EQ(TextCase::ToUpper(c.in, c.tag), c.out);
    }
}

}  // namespace
}  // namespace platform
