/*
 * Draws and measures text through one shared renderer, using real fonts. Exact pixels depend on
 * the fonts, so most tests compare one result with another: Render against Measure and BreakLines,
 * an outlined text against a plain one, two lines against one. Ink positions are read from the
 * finished surfaces with FindInk. The style carries language, size, wrapping, outline, alignment
 * and spacing, and the same style has to go to each call being compared.
 */
#include "platform/text/text_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text_test_support.h"

namespace platform {
namespace {

using text_test::FindInk;
using text_test::SharedRenderer;

// Fields not set here keep the defaults of TextStyle; tests change single ones on the copy they
// get.
TextStyle Style(const char* language, float pixelSize = 24.0f) {
    TextStyle style;
    style.language = language;
    style.pixelSize = pixelSize;
    return style;
}

// Wrapping drops the spaces at a break, so texts are compared with the spaces taken out of both
// sides.
std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

struct Sample {
    const char* language;
    const char* text;
};

// OutlineSurroundsTheFill picks entries 0, 2 and 9 by index (Thai, Japanese and English), so a new
// order here changes what it covers.
const Sample kEveryLanguage[] = {
    {"th", "คะแนน 1,250 pt"},
    {"ko", "오늘의 보너스 Bonus 100"},
    {"ja", "今日のボーナス「100コイン」を受け取る。"},
    {"zh-Hans", "今日奖励：领取100金币！"},
    {"zh-Hant", "今日獎勵：領取100金幣！"},
    {"de", "Größe Übermäßig Äpfel öffnen"},
    {"fr", "Écran «Réglages» — garçon, où ça ?"},
    {"es", "¡Año nuevo! ¿Señal? Niño"},
    {"id", "Hadiah harian: ambil sekarang"},
    {"en", "Daily Bonus: 1,250 coins (x2)"},
};

TEST(TextRenderer, FindsFonts) {
    EXPECT_TRUE(SharedRenderer().Ready());
}

TEST(TextRenderer, DrawsEveryLanguageWithoutMissingGlyphs) {
    for (const Sample& sample : kEveryLanguage) {
        SCOPED_TRACE(sample.language);
        const TextStyle style = Style(sample.language);
        RenderedText text = SharedRenderer().Render(sample.text, style);
        EXPECT_EQ(text.missingGlyphs, 0);
        // Counting without drawing has to agree with what Render reports for the same style.
        EXPECT_EQ(SharedRenderer().CountMissingGlyphs(sample.text, style), 0);
        EXPECT_EQ(text.lineCount, 1);
        ASSERT_NE(text.fill, nullptr);
        // TransparentPixelsAreWhite reads the surface as 32-bit words and depends on this format.
        EXPECT_EQ(text.fill->format->format, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(text.fill->w, text.width);
        EXPECT_EQ(text.fill->h, text.height);
        EXPECT_EQ(text.outline, nullptr);
        EXPECT_GT(text.baseline, 0);
        EXPECT_LT(text.baseline, text.height);
        EXPECT_FALSE(FindInk(text.fill.get()).empty());
    }
}

TEST(TextRenderer, CountsCodePointsNoFontHas) {
    struct Case {
        const char* why;
        std::string text;
        // \U takes exactly eight hex digits, so the "b" after U+10FFFD is a letter of its own and
        // the case has one missing character.
        int missing;
    } const cases[] = {
        {"private use", "\uE000", 1},
        {"plane 16 between letters", "A\U0010FFFDb", 1},
        {"each one counts", "ก\uE000x\uE001", 2},
        {"an invisible format character is not missing", "a\u200Bb\uFE0F", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TextStyle style = Style("en");
        RenderedText text = SharedRenderer().Render(c.text, style);
        EXPECT_EQ(text.missingGlyphs, c.missing);
        EXPECT_EQ(SharedRenderer().CountMissingGlyphs(c.text, style), c.missing);
    }
    // What can be drawn still is.
    RenderedText partial = SharedRenderer().Render("A\U0010FFFDb", Style("en"));
    ASSERT_NE(partial.fill, nullptr);
    // A missing character takes up no room: the text is as wide as "Ab".
    EXPECT_EQ(partial.width, SharedRenderer().Measure("Ab", Style("en")).first);
}

TEST(TextRenderer, WrapsWithinTheWidthAndLosesNoText) {
    struct Case {
        const char* language;
        std::string text;
        int wrapWidth;
    } const cases[] = {
        {"th", "ยินดีต้อนรับสู่เกมของเราวันนี้มีรางวัลพิเศษสำหรับผู้เล่นทุกคน", 160},
        {"ja", "今日はとても良い天気なので、公園でボーナスを受け取りましょう。", 160},
        {"zh-Hans", "欢迎来到游戏，今天有特别奖励等你来领取。", 120},
        {"ko", "오늘의 보너스를 받으려면 여기를 누르세요", 120},
        {"de", "Donaudampfschifffahrtsgesellschaftskapitän", 150},
        {"th", "คะแนน 1,250 pt คะแนนสูงสุด 98,000 pt", 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextStyle style = Style(c.language);
        style.wrapWidth = c.wrapWidth;
        const std::vector<std::string> lines = SharedRenderer().BreakLines(c.text, style);
        // Guards the checks below, which would prove little about wrapping if the text fitted on
        // one line.
        EXPECT_GT(lines.size(), 1u);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(SharedRenderer().Measure(line, style).first, c.wrapWidth) << line;
            // Joined without a separator, because Thai, Japanese and Chinese lines, and the German
            // word cut in the middle, had no space at the break.
            joined += line;
        }
        EXPECT_EQ(WithoutSpaces(joined), WithoutSpaces(c.text));
        RenderedText text = SharedRenderer().Render(c.text, style);
        // Render must wrap exactly as BreakLines does, or callers that ask for the lines first
        // would lay out a different block.
        EXPECT_EQ(text.lineCount, static_cast<int>(lines.size()));
        EXPECT_LE(text.width, c.wrapWidth);
    }
}

TEST(TextRenderer, EnglishWrapsBetweenWords) {
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    for (int wrapWidth : {90, 150, 260}) {
        SCOPED_TRACE(wrapWidth);
        TextStyle style = Style("en");
        style.wrapWidth = wrapWidth;
        const std::vector<std::string> lines = SharedRenderer().BreakLines(text, style);
        EXPECT_GT(lines.size(), 1u);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(SharedRenderer().Measure(line, style).first, wrapWidth) << line;
            // Putting one space between lines restores the text only if each break fell on a
            // space; a cut inside a word would leave an extra one.
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(TextRenderer, HonoursNewlines) {
    const TextStyle style = Style("en");
    // "\r\n" counts as a single break and leaves no carriage return in the line. The newline right
    // after it then yields the empty line.
    EXPECT_EQ(SharedRenderer().BreakLines("one\ntwo\r\n\nthree", style),
              (std::vector<std::string>{"one", "two", "", "three"}));
    const int oneLine = SharedRenderer().Measure("one", style).second;
    RenderedText three = SharedRenderer().Render("one\ntwo\nthree", style);
    EXPECT_EQ(three.lineCount, 3);
    EXPECT_GT(three.height, 2 * oneLine);
}

// A block is one line high plus one pitch for each further line. Taking off the height of a single
// line therefore leaves the pitch, the part that spacing scales.
TEST(TextRenderer, LineSpacingScalesTheLinePitch) {
    const auto heightOf = [](const char* text, float spacing) {
        TextStyle style = Style("en");
        style.lineSpacing = spacing;
        return SharedRenderer().Measure(text, style).second;
    };
    const int single = heightOf("A", 1.0f);
    const int pitch = heightOf("A\nB", 1.0f) - single;
    EXPECT_GT(pitch, 0);
    EXPECT_NEAR(heightOf("A\nB", 2.0f) - single, 2 * pitch, 1);
    // The tolerance of 1 covers rounding, including the half pixel that integer division drops
    // from an odd pitch.
    EXPECT_NEAR(heightOf("A\nB", 0.5f) - single, pitch / 2, 1);
}

TEST(TextRenderer, OutlineSurroundsTheFill) {
    for (const Sample& sample : {kEveryLanguage[0], kEveryLanguage[2], kEveryLanguage[9]}) {
        SCOPED_TRACE(sample.language);
        TextStyle style = Style(sample.language, 32.0f);
        // Rendered before the outline is set, as the reference for size and position.
        const RenderedText plain = SharedRenderer().Render(sample.text, style);
        style.outline = 3;
        const RenderedText text = SharedRenderer().Render(sample.text, style);
        ASSERT_NE(text.fill, nullptr);
        ASSERT_NE(text.outline, nullptr);
        EXPECT_EQ(text.outline->w, text.fill->w);
        EXPECT_EQ(text.outline->h, text.fill->h);
        // An outline of 3 adds 3 pixels on both sides, 6 in each direction. The baseline is
        // counted from the top, so it moves by 3 only.
        EXPECT_EQ(text.width, plain.width + 6);
        EXPECT_EQ(text.height, plain.height + 6);
        EXPECT_EQ(text.baseline, plain.baseline + 3);

        // The fill sits where it sat without an outline, moved in by the outline...
        const auto fill = FindInk(text.fill.get());
        const auto bare = FindInk(plain.fill.get());
        EXPECT_EQ(fill.left, bare.left + 3);
        EXPECT_EQ(fill.top, bare.top + 3);
        // ...and the stroke reaches about the outline past it on every side.
        const auto ring = FindInk(text.outline.get());
        // The stroke's edge is antialiased, so it may end a pixel off; the fill itself was
        // compared exactly.
        EXPECT_NEAR(ring.left, fill.left - 3, 1);
        EXPECT_NEAR(ring.right, fill.right + 3, 1);
        EXPECT_NEAR(ring.top, fill.top - 3, 1);
        EXPECT_NEAR(ring.bottom, fill.bottom + 3, 1);
    }
}

TEST(TextRenderer, AlignmentPlacesShortLinesInTheBlock) {
    const char* text = "Hi\nA much longer second line";
    const TextStyle plain = Style("en");
    const int shortWidth = SharedRenderer().Measure("Hi", plain).first;
    // Two lines minus one gives the distance between lines, used below to tell the rows of the
    // first line from those of the second.
    const int pitch = SharedRenderer().Measure("Hi\nHi", plain).second -
                      SharedRenderer().Measure("Hi", plain).second;
    struct Case {
        TextAlign align;
        double firstInkAt;  // share of the space the short line leaves over
    } const cases[] = {{TextAlign::Left, 0.0}, {TextAlign::Center, 0.5}, {TextAlign::Right, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        TextStyle style = plain;
        style.align = c.align;
        RenderedText rendered = SharedRenderer().Render(text, style);
        ASSERT_NE(rendered.fill, nullptr);
        const auto firstLine = FindInk(rendered.fill.get(), 0, pitch);
        // With a block 300 wide and a short line of 24, 276 pixels are left over, so the line
        // starts at 0, 138 or 276.
        const double expected = c.firstInkAt * (rendered.width - shortWidth);
        // Ink seldom starts exactly where a glyph's box does, hence the few pixels of slack.
        EXPECT_NEAR(firstLine.left, expected, 4.0);
        // The long line fills the block whatever the alignment.
        const auto secondLine = FindInk(rendered.fill.get(), pitch);
        EXPECT_LE(secondLine.left, 4);
    }
}

// Layout code can reserve room with Measure before anything is drawn, so both must give the same
// size. The cases mix wrapping, newlines, outlines and a fractional size, each of which changes
// the result.
TEST(TextRenderer, MeasureMatchesRender) {
    struct Case {
        const char* language;
        const char* text;
        int wrapWidth;
        int outline;
        float pixelSize;
    } const cases[] = {
        {"en", "Play", 0, 0, 24.0f},
        {"th", "ยินดีต้อนรับสู่เกมของเรา 1,250 pt", 140, 2, 20.0f},
        {"ja", "今日はとても良い天気です。\nまた明日。", 150, 3, 30.0f},
        {"ko", "오늘의 보너스 Bonus 100", 0, 1, 17.5f},
        {"zh-Hant", "今日獎勵：領取100金幣！", 100, 0, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextStyle style = Style(c.language, c.pixelSize);
        style.wrapWidth = c.wrapWidth;
        style.outline = c.outline;
        const auto [width, height] = SharedRenderer().Measure(c.text, style);
        RenderedText text = SharedRenderer().Render(c.text, style);
        ASSERT_NE(text.fill, nullptr);
        EXPECT_EQ(width, text.width);
        EXPECT_EQ(height, text.height);
        EXPECT_EQ(text.fill->w, width);
        EXPECT_EQ(text.fill->h, height);
    }
}

// 23.6 and 24.4 both round to 24 and must match it in width and height. 24.6 rounds to 25, and the
// text gets wider.
TEST(TextRenderer, FractionalSizesRoundToWholePixels) {
    const char* text = "Score 1,250";
    const auto at = [&](float size) { return SharedRenderer().Measure(text, Style("en", size)); };
    EXPECT_EQ(at(23.6f), at(24.0f));
    EXPECT_EQ(at(24.4f), at(24.0f));
    EXPECT_LT(at(24.0f).first, at(24.6f).first);
}

// Empty text has no lines and no size, but "\n" has two blank lines and a height. A null fill
// therefore does not mean a zero size, and layout has to go by the height.
TEST(TextRenderer, NothingToDrawGivesNoSurface) {
    RenderedText empty = SharedRenderer().Render("", Style("en"));
    EXPECT_EQ(empty.fill, nullptr);
    EXPECT_EQ(empty.lineCount, 0);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);

    RenderedText blankLines = SharedRenderer().Render("\n", Style("en"));
    EXPECT_EQ(blankLines.fill, nullptr);
    EXPECT_EQ(blankLines.lineCount, 2);
    EXPECT_GT(blankLines.height, 0);
}

TEST(TextRenderer, TransparentPixelsAreWhite) {
    // Linear filtering mixes colour from transparent neighbours; black ones would darken edges.
    RenderedText text = SharedRenderer().Render("Ag", Style("en"));
    ASSERT_NE(text.fill, nullptr);
    const auto* pixels = static_cast<const std::uint32_t*>(text.fill->pixels);
    // The mask drops alpha and leaves the colour of the top left pixel, a corner that the slanted
    // "A" does not cover.
    EXPECT_EQ(pixels[0] & 0x00FFFFFFu, 0x00FFFFFFu);
}

}  // namespace
}  // namespace platform
