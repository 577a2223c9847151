/*
 * Splits lines of mixed scripts into runs and checks that each run's face has glyphs for all its
 * characters, that the runs join up to the original line, and that their scripts come in the
 * expected order. A second test checks which face is chosen for a Han character shared by several
 * languages. The chain of faces comes from the font library for the language and is handed to
 * SplitRuns together with that library.
 */
#include "platform/text/run_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text_utf8.h"

namespace platform {
namespace {

// Both tests use this one library, built on first use, so face ids taken from different chains can
// be compared.
FontLibrary& Fonts() {
    static FontLibrary fonts;
    return fonts;
}

struct RunCase {
    const char* language;
    std::string line;
    std::vector<std::string> scripts;  // of the runs, in order
};

TEST(SplitRuns, EveryRunIsDrawnByAFaceThatHasAllItsCharacters) {
    // Digits and punctuation open no run of their own after a letter; only at the start of a line
    // do they stand as Zyyy. Kana that follows Han stays in the Han run.
    const RunCase cases[] = {
        {"th", "คะแนน 1,250 pt", {"Thai", "Latn"}},
        {"th", "1,250 คะแนน", {"Zyyy", "Thai"}},
        {"ko", "오늘의 보너스 Bonus 100", {"Hang", "Latn"}},
        {"ja", "今日のボーナス「100コイン」", {"Hani"}},
        {"zh-Hans", "今日奖励：领取100金币！", {"Hani"}},
        {"ja", "スコアABC", {"Kana", "Latn"}},
        {"en", "Größe 1,250 — ok", {"Latn"}},
        {"en", "Score คะแนน 오늘 今日", {"Latn", "Thai", "Hang", "Hani"}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<FontLibrary::FaceId> chain = Fonts().Chain(c.language, false);
        const RunSplit split = SplitRuns(c.line, chain, false, Fonts());
        EXPECT_EQ(split.missing, 0);
        std::string joined;
        std::vector<std::string> scripts;
        for (const TextRun& run : split.runs) {
            for (std::size_t pos = 0; pos < run.text.size();) {
                const char32_t cp = NextCodePoint(run.text, pos);
                // The plus turns the character into an integer, so it prints as a hexadecimal
                // number.
                EXPECT_TRUE(Fonts().Provides(run.face, cp)) << "U+" << std::hex << +cp;
            }
            joined += run.text;
            scripts.emplace_back(run.script);
        }
        EXPECT_EQ(joined, c.line);
        EXPECT_EQ(scripts, c.scripts);
    }
}

TEST(SplitRuns, TheLanguagesOwnFaceComesFirst) {
    // Shared Han characters must take the forms of the text's language.
    const char* han = "\u9AA8";
    std::vector<FontLibrary::FaceId> faces;
    for (const char* language : {"ja", "zh-Hans", "zh-Hant", "ko"}) {
        SCOPED_TRACE(language);
        std::vector<FontLibrary::FaceId> chain = Fonts().Chain(language, false);
        const RunSplit split = SplitRuns(han, chain, false, Fonts());
        ASSERT_EQ(split.runs.size(), 1u);
        EXPECT_EQ(split.runs[0].face, chain.front());
        // A face already met means two languages would draw the character in the same form.
        EXPECT_EQ(std::count(faces.begin(), faces.end(), split.runs[0].face), 0);
        faces.push_back(split.runs[0].face);
    }
    EXPECT_NE(Fonts().Chain("en", true).front(), Fonts().Chain("en", false).front());
}

}  // namespace
}  // namespace platform
