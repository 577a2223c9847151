/*
 * Checks how promotion texts are parsed, first on small inline JSON, then on bad input, then on
 * the shipped file. Parse always hands back a usable catalog and reports trouble through its error
 * string, so the tests look at both. The last test goes through Resources and needs its root set
 * before the text is loaded.
 */
#include "platform/services/ads/promotion_catalog.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace platform {
namespace {

TEST(PromotionCatalog, TextsComeInKoreanForKoreanAndInEnglishForEveryOtherLanguage) {
    std::string error;
    // Of the four entries two survive: one lacks an id and one an English title, and neither
    // counts as an error. The number 5 in the cast is dropped, and a caption given as a plain
    // string serves both languages.
    const PromotionCatalog catalog = PromotionCatalog::Parse(R"({
      "captions": {"play": {"en": "Play", "ko": "플레이"}, "back": "Back"},
      "promotions": [
        {"id": "a", "title": {"en": "Fever", "ko": "피버"}, "cast": ["char_01", 5]},
        {"id": "b", "title": {"en": "Only English"}},
        {"title": {"en": "no id"}},
        {"id": "c", "title": {"ko": "no English title"}}
      ]})",
                                                             error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(catalog.count(), 2) << "a promotion needs an id and an English title";
    EXPECT_EQ(catalog.At(0).title.For("ko"), "피버");
    EXPECT_EQ(catalog.At(0).title.For("ja"), "Fever");
    EXPECT_EQ(catalog.At(0).cast, std::vector<std::string>{"char_01"});
    EXPECT_EQ(catalog.At(1).title.For("ko"), "Only English");
    // The index wraps round the count: 2 modulo 2 is 0, the first promotion.
    EXPECT_EQ(catalog.At(2).id, "a") << "the promotions come round in turn";
    EXPECT_EQ(catalog.Caption("play", "ko"), "플레이");
    EXPECT_EQ(catalog.Caption("back", "ko"), "Back");
    EXPECT_EQ(catalog.Caption("missing", "en"), "missing");
}

TEST(PromotionCatalog, AFileThatDoesNotServeLeavesTheBuiltInPromotion) {
    // In turn: no text at all, JSON of the wrong shape, an empty list, and JSON cut off in the
    // middle.
    for (const char* text : {"", "[1, 2]", "{\"promotions\": []}", "{\"promotions\": {"}) {
        SCOPED_TRACE(text);
        std::string error;
        const PromotionCatalog catalog = PromotionCatalog::Parse(text, error);
        EXPECT_NE(error, "");
        ASSERT_EQ(catalog.count(), 1);
        EXPECT_EQ(catalog.At(0).id, "built_in");
    }
}

// Every promotion shipped can be drawn: both languages, and a cast the sprites exist for.
TEST(PromotionCatalog, TheShippedPromotionsAreComplete) {
    Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    auto text = Resources::LoadText("ads/promotions");
    ASSERT_TRUE(text.has_value());
    std::string error;
    const PromotionCatalog catalog = PromotionCatalog::Parse(*text, error);
    EXPECT_EQ(error, "");
    EXPECT_GE(catalog.count(), 3);
    for (int i = 0; i < catalog.count(); ++i) {
        const Promotion& p = catalog.At(i);
        SCOPED_TRACE(p.id);
        for (const Promotion::Text* t : {&p.title, &p.line, &p.page}) {
            EXPECT_FALSE(t->en.empty());
            EXPECT_FALSE(t->ko.empty());
        }
        EXPECT_EQ(p.cast.size(), 3u);
        for (const std::string& cast : p.cast)
            EXPECT_TRUE(Resources::FindFile("sprite/" + cast + "_base", {".png"}).has_value());
    }
    for (const char* key : {"reward_in", "reward_earned", "play", "back"}) {
        // A missing caption comes back as its own key, and a missing Korean text as the English
        // one, so these two inequalities prove that both were really written.
        EXPECT_NE(catalog.Caption(key, "en"), key);
        EXPECT_NE(catalog.Caption(key, "ko"), catalog.Caption(key, "en"));
    }
}

}  // namespace
}  // namespace platform
