/*
 * Checks how ExtensionMethod::DecodeTo fills a record from a JSON object whose members may have
 * the wrong type. Decode wraps a member list in braces, decodes it into a fresh Row and returns
 * the row for one field to be compared. A bound field whose member is absent or unreadable ends up
 * as the zero of its type, not its preset. Only input that is no object makes the call fail, and
 * then the record keeps its presets.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "player/ext/extension_method.h"
#include "static_data/log_capture.h"
#include "static_data/static_data.h"

namespace {

using VelkUtil::ExtensionMethod;

// A row with one field of each kind that the decoder knows, and one it does not.
class Row : public Statics::StaticData {
public:
    // INIT_CASH has the value 17 but is second in the list, so a decoder that used the position
    // instead of the value would be caught.
    VELK_NAMED_ENUM(ID, (NONE, 0), (INIT_CASH, 17), (MAX, 19))

    bool flag = true;
    // Like flag above, these presets differ from the zero of their type, so a field that was reset
    // can be told from one left untouched.
    std::int32_t count = -1;
    ID key = ID::MAX;
    float share = -1.0f;
    std::string text = "preset";
    std::vector<int> list = {9};
    // Naming the base class here makes its id and value fields part of the record too.
    VELK_RECORD_DERIVED(Row, Statics::StaticData, flag, count, key, share, text, list)
};

Row Decode(const std::string& members) {
    Row row;
    // Success is expected for every member list, because an unreadable member zeroes its field
    // without failing the call.
    EXPECT_TRUE(ExtensionMethod::DecodeTo(nlohmann::json::parse("{" + members + "}"), row));
    return row;
}

TEST(DecodeTo, Int32Fields) {
    // A number must be whole and fit 32 bits: 2.0 gives 2, while 2.5 is not rounded and
    // 3000000000, above 2147483647, is not clamped; both give 0. Text follows the same rule after
    // trimming.
    const struct {
        const char* member;
        int value;
    } cases[] = {
        {R"("count": 5)", 5},          {R"("count": -5)", -5},
        {R"("count": "12")", 12},      {R"("count": " 7 ")", 7},
        {R"("count": 2.0)", 2},        {R"("count": 2.5)", 0},
        {R"("count": "4.5")", 0},      {R"("count": "1,000")", 0},
        {R"("count": 3000000000)", 0}, {R"("count": -3000000000)", 0},
        {R"("count": 1e300)", 0},      {R"("count": true)", 0},
        {R"("count": null)", 0},       {R"("count": [1])", 0},
        {R"("Count": 5)", 0},  // names are case-sensitive
        {R"("other": 5)", 0},  // absent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(Decode(c.member).count, c.value);
    }
}

TEST(DecodeTo, EnumerationFieldsByNameOrNumber) {
    // Trimming applies to numbers but not to names: " 17 " gives 17, while "INIT_CASH " with its
    // trailing space gives 0.
    const struct {
        const char* member;
        int value;
    } cases[] = {
        {R"("key": "INIT_CASH")", 17},
        {R"("key": 17)", 17},
        {R"("key": "17")", 17},
        {R"("key": " 17 ")", 17},
        {R"("key": 42)", 42},  // a number without a name is kept as
                               // it is
        {R"("key": "init_cash")", 0},
        {R"("key": "INIT_CASH ")", 0},
        {R"("key": "abc")", 0},
        {R"("key": "")", 0},
        {R"("key": null)", 0},
        {R"("other": 1)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(static_cast<int>(Decode(c.member).key), c.value);
    }
}

TEST(DecodeTo, FloatFields) {
    // The range is that of float, not double: 1e39 fits a double but exceeds the largest float,
    // about 3.4e38, and gives 0. The texts nan and inf give 0 as well, so no such value gets into
    // a record.
    const struct {
        const char* member;
        float value;
    } cases[] = {
        {R"("share": 0.25)", 0.25f},    {R"("share": 1)", 1.0f},     {R"("share": "0.5")", 0.5f},
        {R"("share": "-1e-1")", -0.1f}, {R"("share": "abc")", 0.0f}, {R"("share": "nan")", 0.0f},
        {R"("share": "inf")", 0.0f},    {R"("share": 1e300)", 0.0f}, {R"("share": "1e39")", 0.0f},
        {R"("share": "0,5")", 0.0f},    {R"("other": 1)", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_FLOAT_EQ(Decode(c.member).share, c.value);
    }
}

TEST(DecodeTo, BoolFields) {
    const struct {
        const char* member;
        bool value;
    } cases[] = {
        {R"("flag": true)", true},   {R"("flag": false)", false}, {R"("flag": "true")", true},
        {R"("flag": "True")", true}, {R"("flag": "no")", false},  {R"("flag": 1)", true},
        {R"("flag": 0)", false},     {R"("flag": "0")", false},   {R"("other": 1)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(Decode(c.member).flag, c.value);
    }
}

TEST(DecodeTo, StringFields) {
    // Numbers and booleans become their JSON text, while null and objects become the empty string.
    const struct {
        const char* member;
        const char* value;
    } cases[] = {
        {R"("text": "x y")", "x y"}, {R"("text": "")", ""},       {R"("text": 500)", "500"},
        {R"("text": -1.5)", "-1.5"}, {R"("text": true)", "true"}, {R"("text": null)", ""},
        {R"("text": {"a": 1})", ""}, {R"("other": "x")", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(Decode(c.member).text, c.value);
    }
}

TEST(DecodeTo, InheritedFieldsAreBoundAndOtherTypesLeftAlone) {
    const Row row = Decode(R"("id": 3, "value": "v", "list": [1, 2])");
    EXPECT_EQ(row.id, 3);
    EXPECT_EQ(row.value, "v");
    // A vector is a type the decoder does not know, so the field keeps its preset 9 although the
    // JSON has a matching member.
    EXPECT_EQ(row.list, std::vector<int>{9});
}

TEST(DecodeTo, SomethingThatIsNotAnObjectLeavesTheRecordUnchanged) {
    morvale_test::LogCapture log;
    for (const char* json : {"[]", "5", "\"text\"", "null"}) {
        SCOPED_TRACE(json);
        Row row;
        EXPECT_FALSE(ExtensionMethod::DecodeTo(nlohmann::json::parse(json), row));
        EXPECT_EQ(row.count, -1);
        EXPECT_EQ(row.text, "preset");
        EXPECT_TRUE(log.Has(platform::LogType::Log, "Not JsonClass!!!"));
        // Without this the message logged for the first input would satisfy the check for all
        // later ones.
        log.Clear();
    }
}

}  // namespace
