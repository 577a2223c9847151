/*
 * Checks line breaking with invented measures instead of fonts, so the results do not depend on
 * installed faces. The first test compares whole lists of lines for rules that differ by language,
 * under a fixed width per code point. The second changes the measure so that widths no longer add
 * up, and checks properties instead: lines fit, are as full as possible and lose no text.
 */
#include "platform/text/line_breaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/text_utf8.h"

namespace platform {
namespace {

// Every code point is 10 px wide, so the expected lines can be worked out by hand.
int TenPerCodePoint(std::string_view text) {
    int width = 0;
    for (std::size_t pos = 0; pos < text.size(); width += 10) {
        NextCodePoint(text, pos);
    }
    return width;
}

struct BreakCase {
    const char* why;
    const char* language;
    std::string text;
    // Zero turns wrapping off, leaving newlines as the sole breaks.
    int maxWidth;
    std::vector<std::string> lines;
};

TEST(LineBreaker, BreaksWhereTheLanguageAllows) {
    // Two cases worth tracing. "aa aaaaaaa b" at 30: the long word does not fit beside "aa", is
    // cut into "aaa" and "aaa", and its last "a" takes " b" to make exactly 30. In the Japanese
    // case あいう would fill 30, but the full stop would then start the next line, so う moves down
    // with it.
    const BreakCase cases[] = {
        {"empty text has no lines", "en", "", 50, {}},
        {"newlines without wrapping", "en", "one\ntwo\n\nthree", 0, {"one", "two", "", "three"}},
        {"a trailing newline opens a last empty line", "en", "a\n", 0, {"a", ""}},
        {"fits on one line", "en", "aaa bbb", 70, {"aaa bbb"}},
        {"wraps at the space, which goes", "en", "aaa bbb ccc", 70, {"aaa bbb", "ccc"}},
        {"never inside a word", "en", "aa bbbb", 50, {"aa", "bbbb"}},
        {"newline and wrapping together", "en", "aaa bbb\nc", 30, {"aaa", "bbb", "c"}},
        {"a word wider than the line is cut", "en", "aaaaaaa", 30, {"aaa", "aaa", "a"}},
        {"the cut word's rest takes the next word",
         "en",
         "aa aaaaaaa b",
         30,
         {"aa", "aaa", "aaa", "a b"}},
        {"a character wider than the line stands alone", "en", "ab", 5, {"a", "b"}},
        {"accents stay on their letter",
         "fr",
         "e\u0301e\u0301e\u0301",
         30,
         {"e\u0301", "e\u0301", "e\u0301"}},
        {"clusters fill the line",
         "fr",
         "e\u0301e\u0301e\u0301",
         40,
         {"e\u0301e\u0301", "e\u0301"}},
        {"a full stop never starts a Japanese line",
         "ja",
         "あいう。えお",
         30,
         {"あい", "う。え", "お"}},
        {"Chinese breaks between characters", "zh-Hans", "今天有奖励", 30, {"今天有", "奖励"}},
        {"Thai breaks between dictionary words", "th", "สวัสดีครับ", 70, {"สวัสดี", "ครับ"}},
        {"ideographic space goes at a wrap", "ja", "あい\u3000うえ", 30, {"あい", "うえ"}},
        {"Korean keeps words whole",
         "ko",
         "오늘의 보너스를 받으세요",
         70,
         {"오늘의", "보너스를", "받으세요"}},
        {"a Korean word longer than the line is still cut",
         "ko",
         "가나다라마바",
         30,
         {"가나다", "라마바"}},
    };
    LineBreaker breaker;
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(breaker.Break(c.text, c.language, c.maxWidth, TenPerCodePoint), c.lines);
    }
}

// Shaped widths do not add up: kerning and rounding make a line a little wider or narrower
// than its words. The lines must still be greedy: as full as the measure allows.
TEST(LineBreaker, FillsLinesWhateverTheMeasure) {
    const auto withOverhead = [](int overhead) {
        return [overhead](std::string_view text) {
            // The overhead is added once per measured string, not per word. With 7, "aa bbb"
            // measures 67, while "aa", " " and "bbb" measured apart add up to 81. The clamp keeps
            // short strings from going negative with -7.
            return std::max(0, TenPerCodePoint(text) + overhead);
        };
    };
    const std::string text = "aa bbb c dddd ee f ggggg hh iii j kk llllll m nn";
    for (int overhead : {-7, 0, 7}) {
        // The widest word, "llllll", measures 67 at most, so no word is cut and joining the lines
        // with single spaces must restore the text.
        for (int maxWidth : {70, 95, 130}) {  // all wider than any word
            SCOPED_TRACE(testing::Message() << "overhead " << overhead << ", width " << maxWidth);
            const LineBreaker::Measure measure = withOverhead(overhead);
            LineBreaker breaker;
            const std::vector<std::string> lines = breaker.Break(text, "en", maxWidth, measure);
            std::string joined;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_LE(measure(lines[i]), maxWidth) << lines[i];
                if (i + 1 < lines.size()) {
                    // On a line of one word find returns npos, and substr then takes the whole
                    // line.
                    const std::string nextWord = lines[i + 1].substr(0, lines[i + 1].find(' '));
                    // Had the next word still fitted, the break came too early.
                    EXPECT_GT(measure(lines[i] + " " + nextWord), maxWidth) << lines[i];
                }
                joined += (i == 0 ? "" : " ") + lines[i];
            }
            EXPECT_EQ(joined, text);
        }
    }
}

}  // namespace
}  // namespace platform
