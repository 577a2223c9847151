#include "platform/text/font_library.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

struct Metrics {
    int height = 0;
    int ascent = 0;
    int width = 0;
    bool operator==(const Metrics&) const = default;
};

Metrics Measure(TTF_Font* font, const char* text) {
    Metrics metrics;
    if (font == nullptr)
        return metrics;
    metrics.height = TTF_FontHeight(font);
    metrics.ascent = TTF_FontAscent(font);
    TTF_SizeUTF8(font, text, &metrics.width, nullptr);
    return metrics;
}

// A face asked for at one size after another answers for the size asked for now, and every
// size shares its instance: each instance holds a copy of the face's tables.
TEST(FontLibrary, EverySizeOfAFaceSharesOneInstanceAndMeasuresAsAsked) {
    struct Case {
        const char* language;
        const char* text;
        int outline;
    } const cases[] = {
        {"ko", "오늘의 보너스 Bonus 100", 0},
        {"ko", "오늘의 보너스 Bonus 100", 2},
        {"en", "Daily Bonus: 1,250", 0},
        {"ja", "今日のボーナス", 3},
    };
    const std::vector<int> sizes = {24, 12, 40, 24, 17, 64, 12};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " outline " + std::to_string(c.outline));
        FontLibrary fresh;
        std::vector<Metrics> firstAsked;
        for (int size : sizes) {
            FontLibrary once;  // never asked for another size
            const FontLibrary::FaceId face = once.Chain(c.language, false).front();
            firstAsked.push_back(Measure(once.Font(face, size, c.outline), c.text));
        }
        const FontLibrary::FaceId face = fresh.Chain(c.language, false).front();
        ASSERT_NE(fresh.Font(face, sizes.front(), c.outline), nullptr);
        const std::size_t instances = fresh.OpenInstances();
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            SCOPED_TRACE(sizes[i]);
            EXPECT_GT(firstAsked[i].height, 0);
            EXPECT_EQ(Measure(fresh.Font(face, sizes[i], c.outline), c.text), firstAsked[i]);
        }
        EXPECT_EQ(fresh.OpenInstances(), instances);
    }
}

// Faces are looked for on a thread from construction on: a library dropped before its first
// use waits for that thread, and libraries alive together find the same faces.
TEST(FontLibrary, LibrariesMadeTogetherOrDroppedUnusedFindTheSameFaces) {
    { FontLibrary dropped; }
    FontLibrary first;
    { FontLibrary droppedWhileAnotherLooks; }
    FontLibrary second;
    ASSERT_TRUE(first.Ready());
    ASSERT_TRUE(second.Ready());
    for (const char* language : {"ko", "en", "th", "ja"}) {
        SCOPED_TRACE(language);
        EXPECT_FALSE(first.Chain(language, false).empty());
        EXPECT_EQ(first.Chain(language, false), second.Chain(language, false));
        EXPECT_EQ(first.Chain(language, true), second.Chain(language, true));
    }
}

}  // namespace
}  // namespace platform
