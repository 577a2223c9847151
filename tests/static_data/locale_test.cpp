/*
 * Tests of the translation table. Locale::Get with a key alone returns the row, or null when there
 * is none; with a language it returns the text of that language's column. The second form gives
 * back the key itself when the row or the column does not exist, so a caller always has something
 * to show.
 */
#include "static_data/locale.h"

#include <gtest/gtest.h>

#include "static_data/e_language.h"
#include "static_data/server_static.h"
#include "static_data/static_tables_fixture.h"

namespace {

using App::ELanguage;
using morvale_test::StaticTablesTest;
using Statics::Locale;
using Statics::ServerStatic;

class LocaleTest : public StaticTablesTest {
protected:
    // Row 1 fills every column with a different text, so a mixed-up column is noticed. Its
    // Indonesian column is "id_" because "id" is the row number. Row 2 has an empty "ko" and no
    // "ja" at all.
    LocaleTest() {
        ServerStatic::Parse<Locale>(R"([
            {"id": 1, "key": "TITLE", "en": "en", "ko": "ko", "ja": "ja", "de": "de", "fr": "fr",
             "es": "es", "th": "th", "id_": "id", "zh_simp": "zs", "zh_trad": "zt"},
            {"id": 2, "key": "ONLY_EN", "en": "Hello", "ko": ""}
        ])");
    }
};

TEST_F(LocaleTest, EachLanguageReadsItsOwnColumn) {
    const struct {
        ELanguage language;
        const char* text;
    } cases[] = {
        {ELanguage::En, "en"},      {ELanguage::Ko, "ko"}, {ELanguage::Ja, "ja"},
        {ELanguage::De, "de"},      {ELanguage::Fr, "fr"}, {ELanguage::Es, "es"},
        {ELanguage::Th, "th"},      {ELanguage::Id, "id"}, {ELanguage::Zh_Simp, "zs"},
        {ELanguage::Zh_Trad, "zt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        EXPECT_EQ(Locale::Get("TITLE", c.language), c.text);
    }
}

TEST_F(LocaleTest, TheKeyItselfWhenThereIsNoRowOrNoColumn) {
    for (int language = 0; language <= 11; ++language) {
        SCOPED_TRACE(language);
        EXPECT_EQ(Locale::Get("QUIT_CONTENTS", static_cast<ELanguage>(language)), "QUIT_CONTENTS");
    }
    // Here the row exists, but None and 99 have no column.
    EXPECT_EQ(Locale::Get("TITLE", ELanguage::None), "TITLE");
    EXPECT_EQ(Locale::Get("TITLE", static_cast<ELanguage>(99)), "TITLE");
}

// An empty column and one left out of the JSON both give empty text, with neither the English text
// nor the key in its place.
TEST_F(LocaleTest, AnEmptyColumnStaysEmptyWithNoFallBack) {
    EXPECT_EQ(Locale::Get("ONLY_EN", ELanguage::Ko), "");
    EXPECT_EQ(Locale::Get("ONLY_EN", ELanguage::Ja), "");
    EXPECT_EQ(Locale::Get("ONLY_EN", ELanguage::En), "Hello");
}

TEST_F(LocaleTest, RowsAreFoundByTheirKeyText) {
    const auto row = Locale::Get("TITLE");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, 1);
    EXPECT_EQ(row->zh_trad, "zt");
    // Keys are compared with their case.
    EXPECT_EQ(Locale::Get("title"), nullptr);
}

TEST_F(LocaleTest, OfTwoRowsWithOneKeyTheFirstWins) {
    // Drops the rows parsed by the constructor.
    ServerStatic::Reset();
    ServerStatic::Parse<Locale>(
        R"([{"id": 1, "key": "K", "en": "first"}, {"id": 2, "key": "K", "en": "second"}])");
    EXPECT_EQ(Locale::Get("K", ELanguage::En), "first");
    // The ids are 1 and 2, so the single error is about the key and not about a duplicate id.
    EXPECT_EQ(log.Count(platform::LogType::Error), 1);
}

}  // namespace
