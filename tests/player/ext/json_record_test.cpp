/*
 * Checks the strict JSON form of records and of bare arrays of records. Small structs list their
 * fields through the record macros, and JsonRecord writes those fields in that order and reads
 * them back by name. JsonConverter does the same for a vector, without a wrapping object. Reading
 * fails only when the text as a whole has the wrong shape; a bad member merely leaves its field as
 * constructed.
 */
#include "player/ext/json_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player/ext/json_converter.h"

namespace {

using VelkUtil::JsonConverter;
using VelkUtil::JsonRecord;

// The values skip 1, so the written 2 shows that an enumeration is stored by value and not by
// position.
enum class Shape : std::int32_t { Round = 0, Long = 2 };

struct Base {
    std::string lastRefreshTime;
    VELK_RECORD(Base, lastRefreshTime)
};

// Combines an inherited text with an array and four kinds of scalar, so one object shows both the
// base-first order and the format of each kind.
struct Shop : Base {
    std::vector<int> item_types;
    bool open = false;
    float share = 0.0f;
    Shape shape = Shape::Round;
    std::int32_t cost = 0;
    VELK_RECORD_DERIVED(Shop, Base, item_types, open, share, shape, cost)
};

struct Entry {
    std::string id;
    std::int32_t rank = 0;
    std::string displayName;
    std::int32_t score = 0;
    VELK_RECORD(Entry, id, rank, displayName, score)
};

struct Board {
    std::vector<Entry> entries;
    std::int32_t week = 0;
    VELK_RECORD(Board, entries, week)
};

TEST(JsonRecord, WritesCompactFieldsInDeclarationOrderBaseFirst) {
    Shop shop;
    shop.lastRefreshTime = "12/13/2026 06:00:00";
    shop.item_types = {3, 0, 7};
    shop.open = true;
    // 0.35f widened to double is about 0.349999994. The expected text 0.35 therefore requires the
    // shortest form that suits a float.
    shop.share = 0.35f;
    shop.shape = Shape::Long;
    shop.cost = -40;
    EXPECT_EQ(JsonRecord::ToJson(shop),
              R"({"lastRefreshTime":"12/13/2026 06:00:00","item_types":[3,0,7],"open":true,)"
              R"("share":0.35,"shape":2,"cost":-40})");
}

TEST(JsonRecord, WritesTextsAsJsonStrings) {
    Entry entry;
    // The Hangul bytes must stay as raw UTF-8, while the quotes, the backslash and the line feed
    // are escaped.
    entry.displayName = "\xeb\xb9\x84\"q\"\\\n";
    EXPECT_EQ(
        JsonRecord::ToJson(entry),
        "{\"id\":\"\",\"rank\":0,\"displayName\":\"\xeb\xb9\x84\\\"q\\\"\\\\\\n\",\"score\":0}");
    // Invalid UTF-8 must not stop a save.
    entry.displayName = "a\xff";
    // The lone FF byte is written as U+FFFD, so the rest of the text is kept but reading it back
    // does not restore the original byte.
    EXPECT_EQ(JsonRecord::ToJson(entry),
              "{\"id\":\"\",\"rank\":0,\"displayName\":\"a\xef\xbf\xbd\",\"score\":0}");
}

TEST(JsonRecord, RoundTripsNestedRecords) {
    Board board{{{"u1", 1, "a", 900}, {"u2", 2, "b", 800}}, 5};
    const auto back = JsonRecord::FromJson<Board>(JsonRecord::ToJson(board));
    ASSERT_TRUE(back.has_value());
    // Comparing the written texts covers all listed fields of the board and its entries in one
    // check.
    EXPECT_EQ(JsonRecord::ToJson(*back), JsonRecord::ToJson(board));
    EXPECT_EQ(back->entries[1].displayName, "b");
}

TEST(JsonRecord, ReadsByNameAndLeavesTheRestAsConstructed) {
    // Nothing is converted between types here, unlike in DecodeTo: the text "5" does not become a
    // cost and the number 1 does not become true. Such fields keep the values the struct was
    // constructed with.
    const struct {
        const char* why;
        const char* json;
        int cost;
        bool open;
        const char* time;
    } cases[] = {
        {"any member order", R"({"cost":5,"open":true,"lastRefreshTime":"t"})", 5, true, "t"},
        {"missing members", R"({"cost":5})", 5, false, ""},
        {"unknown members", R"({"cost":5,"Cost":9,"other":[1]})", 5, false, ""},
        {"wrong types", R"({"cost":"5","open":1,"lastRefreshTime":7})", 0, false, ""},
        {"an integer out of range", R"({"cost":3000000000})", 0, false, ""},
        {"a fraction for an integer", R"({"cost":1.5})", 0, false, ""},
        {"an empty object", "{}", 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto shop = JsonRecord::FromJson<Shop>(c.json);
        ASSERT_TRUE(shop.has_value());
        EXPECT_EQ(shop->cost, c.cost);
        EXPECT_EQ(shop->open, c.open);
        EXPECT_EQ(shop->lastRefreshTime, c.time);
    }
}

TEST(JsonRecord, FailsOnlyWhenTheTextIsNoObject) {
    // The text must be one complete object: a string that contains {} fails, and so does a valid
    // object with anything after it.
    for (const char* json : {"", "{", "[]", "null", "\"{}\"", "42", "{} trailing"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(JsonRecord::FromJson<Shop>(json).has_value());
    }
}

TEST(JsonConverter, CarriesArraysAsBareJsonArrays) {
    EXPECT_EQ(JsonConverter<Entry>::ToJson({}), "[]");
    // An empty array is a success that holds an empty vector, which a caller can tell from the
    // empty optional of a failed read.
    const auto empty = JsonConverter<Entry>::ToArray("[]");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    const std::vector<Entry> list = {{"", 0, "a", 5}, {"", 0, "b", 3}};
    const auto json = JsonConverter<Entry>::ToJson(list);
    EXPECT_EQ(json, R"([{"id":"","rank":0,"displayName":"a","score":5},)"
                    R"({"id":"","rank":0,"displayName":"b","score":3}])");
    // The same text as the wrapped form without {"array": and the closing brace.
    EXPECT_EQ(JsonRecord::ToJson(JsonConverter<Entry>{list}), "{\"array\":" + json + "}");

    const auto back = JsonConverter<Entry>::ToArray(json);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].displayName, "b");
    EXPECT_EQ((*back)[1].score, 3);
}

TEST(JsonConverter, ReadsElementsLikeRecordsAndFailsOnMalformedText) {
    // The 5 is no object but still takes up a slot as a default Entry, so the elements after it
    // keep their positions and the size is 3.
    const auto read = JsonConverter<Entry>::ToArray(R"([{"score":7,"x":1}, 5, {}])");
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ((*read)[0].score, 7);
    EXPECT_EQ((*read)[1].score, 0);

    // The last text would turn into a valid object if it were simply pasted between {"array": and
    // a closing brace. It has to fail, because the text must be a single array on its own.
    for (const char* json : {"", "[", "{\"array\":[]}", "null", "[]]", "[], \"array\": []"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(JsonConverter<Entry>::ToArray(json).has_value());
    }
}

}  // namespace
