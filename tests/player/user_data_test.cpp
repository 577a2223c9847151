// The save file: its name and form, the check value, and the three ways a start-up loads it.
#include "player/user_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/prefs.h"
#include "platform/core/rejected_file.h"
#include "player/ext/extension_method.h"
#include "player/mv_user.h"
#include "user_test_support.h"

namespace {

using user_test::LogLines;
using user_test::UserFixture;
using VelkUtil::ExtensionMethod;

// The file tests need the folders and the pinned clock of UserFixture. The UserDataCheck tests do
// without it, as they only compute on a record in memory.
class UserDataTest : public ::testing::Test, public UserFixture {};

// The record of a new player at 12/16/2026 10:00:00, as the file holds it.
constexpr const char* kNewRecordJson =
    R"({"daily_bonus_count":0,"item1_equip":false,"item2_equip":false,"item3_equip":false,)"
    R"("gift_count":0,"last_daily_bonus_time":"12/16/2026 10:00:00","reward_ads_count":0,)"
    R"("user_name":"비공개","purchased_count":0,"last_shop_ads_time":"12/16/2026 10:00:00",)"
    R"("cash":0,"gift_point":0,"item1":0,"item2":0,"item3":0,"play_count":0,)"
    R"("last_saved_time":"","best_score":0,"last_ranking":0,)"
    R"("bread_cnt_1":0,"bread_cnt_2":0,"bread_cnt_3":0,"bread_cnt_4":0,)"
    R"("bread_cnt_5":0,"bread_cnt_6":0,"bread_cnt_7":0,"bread_cnt_8":0,)"
    R"("bread_lv_1":1,"bread_lv_2":1,"bread_lv_3":1,"bread_lv_4":1,)"
    R"("bread_lv_5":1,"bread_lv_6":1,"bread_lv_7":1,"bread_lv_8":1,"check_data":0})";

// A player with some progress and no finished round, so that `cash` is outside the check.
UserData Progress() {
    // The pinned clock makes two calls of Progress() equal: CreateNew() stamps the bonus and shop
    // times with the current time, so under a running clock a loaded record could differ from a
    // second call by a second.
    UserData data = UserData::CreateNew();
    data.cash = 1200;
    data.item1 = 3;
    data.item2 = 2;
    data.item3 = 1;
    data.bread_cnt_1 = 4;
    data.bread_lv_1 = 2;
    data.bread_cnt_5 = 9;
    data.user_name = "빵집";
    // Has to come after the fields the check covers, or the record would not load. With play_count
    // 0 the sum is 3, 2 and 1 times the item weights plus 4 * 2 = 8 for the first bread; the nine
    // of bread_cnt_5 do not count.
    data.check_data = data.GenerateCheckData();
    return data;
}

TEST_F(UserDataTest, SaveFileIsNamedAfterTheBase64OfUserData) {
    // The name is written out, not computed, so it does not follow a change of the key or the
    // encoder. Such a change would make the next start look for another file, and it fails here.
    EXPECT_EQ(SavePath(), DataDir().string() + "/dQBzAGUAcgBfAGQAYQB0AGEA");
}

TEST_F(UserDataTest, NewRecordIsWrittenAsCompactJsonInFieldOrderUnderBase64) {
    const UserData data = UserData::CreateNew();
    // Compared as text, so the order of the members and the absence of spaces count as well as the
    // values. The check value is 0 because cash, plays, items and bread counts are all 0; the
    // levels of 1 are multiplied by those counts.
    EXPECT_EQ(data.ToJson(), kNewRecordJson);
    EXPECT_EQ(data.ToSaveText(), ExtensionMethod::EncodeToBase64(kNewRecordJson));
    EXPECT_EQ(data.ToSaveText().find_first_of("\r\n "), std::string::npos);
}

TEST(UserDataCheck, SumsCashTimesPlaysWeightedItemsAndTheFirstFourBreads) {
    UserData data;
    data.cash = 100;
    data.play_count = 3;
    data.item1 = 1;
    data.item2 = 2;
    data.item3 = 3;
    data.bread_cnt_1 = 1;
    data.bread_lv_1 = 5;
    data.bread_cnt_4 = 2;
    data.bread_lv_4 = 7;
    // Fields outside the check.
    data.bread_cnt_5 = 1000;
    data.bread_lv_8 = 10;
    data.gift_point = 77;
    data.best_score = 5000;
    data.user_name = "x";
    const std::int32_t items = 1 * UserData::CHECK_WEIGHT_ITEM1 + 2 * UserData::CHECK_WEIGHT_ITEM2 +
                               3 * UserData::CHECK_WEIGHT_ITEM3;
    // 300 is 100 * 3 for cash and plays, 5 is 1 * 5 for the first bread and 14 is 2 * 7 for the
    // fourth. The second and third breads stay at their defaults and add nothing.
    EXPECT_EQ(data.GenerateCheckData(), 300 + items + 5 + 14);
}

// Signed overflow is undefined behaviour in C++, so this result can only be relied on when the sum
// is taken in a type that wraps by definition, such as an unsigned one, and converted at the end.
TEST(UserDataCheck, WrapsAroundThirtyTwoBits) {
    UserData data;
    data.cash = std::numeric_limits<std::int32_t>::max();
    data.play_count = 2;
    data.bread_cnt_2 = std::numeric_limits<std::int32_t>::min();
    data.bread_lv_2 = 1;
    // 2 * (2^31 - 1) wraps to -2; adding -2^31 wraps to 2^31 - 2.
    EXPECT_EQ(data.GenerateCheckData(), std::numeric_limits<std::int32_t>::max() - 1);
}

TEST(UserDataCheck, ItemWeightsAreDistinctOddAndPositive) {
    const std::int32_t weights[] = {UserData::CHECK_WEIGHT_ITEM1, UserData::CHECK_WEIGHT_ITEM2,
                                    UserData::CHECK_WEIGHT_ITEM3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Also needed for the next check: in C++ the remainder of a negative odd number by 2 is
        // -1, not 1.
        EXPECT_GT(weights[i], 0);
        // Multiplying by an odd number modulo 2^32 never maps two counts to the same product. With
        // an even weight some changes vanish: a weight of 2 turns a change of 2^31 into 2^32,
        // which wraps to 0.
        EXPECT_EQ(weights[i] % 2, 1) << "an odd weight catches a change of any size";
        // The index runs 0-1, 1-2, 2-0, so all three pairs are compared. With two equal weights,
        // moving a unit from one item to the other would leave the sum as it was.
        EXPECT_NE(weights[i], weights[(i + 1) % 3]);
    }
}

TEST_F(UserDataTest, ValidFileLoadsUnchangedAndIsNotRewritten) {
    // A line break at the end still reads; that it stays shows the file was not rewritten.
    const std::string text = Progress().ToSaveText() + "\n";
    WriteSaveFile(text);
    // A preference that contradicts the file: if the load fell through to the import, cash would
    // read 99999 instead of 1200.
    platform::Prefs::SetInt("MV.Cash", 99999);
    const auto loaded = UserData::LoadFromLocal();
    EXPECT_EQ(loaded.record, Progress());
    EXPECT_FALSE(loaded.unsaved);
    EXPECT_EQ(ReadSaveFile(), text);
}

TEST_F(UserDataTest, FileThatDoesNotLoadIsReplacedByANewRecordAtOnce) {
    struct Case {
        const char* why;
        std::string text;
    };
    // The texts go wrong at different stages of reading: nothing there, no Base64, an uneven
    // length (eight characters with one '=' make five bytes), broken JSON, and JSON that is no
    // object. The last is a proper object whose only fault is the sum: one item1 gives
    // CHECK_WEIGHT_ITEM1, and the file states one more.
    const Case cases[] = {
        {"empty file", ""},
        {"not Base64", "this is not base64!"},
        {"Base64 of an odd byte count", "YQBiAGM="},
        {"Base64 of text that is not JSON", ExtensionMethod::EncodeToBase64("{\"cash\":")},
        {"a JSON array", ExtensionMethod::EncodeToBase64("[1,2,3]")},
        {"a JSON number", ExtensionMethod::EncodeToBase64("42")},
        {"check value off by one",
         ExtensionMethod::EncodeToBase64(R"({"item1":1,"check_data":)" +
                                         std::to_string(UserData::CHECK_WEIGHT_ITEM1 + 1) + "}")},
    };
    // The preferences of earlier versions are not read on this path.
    platform::Prefs::SetInt("MV.GiftCount", 5);
    platform::Prefs::SetString("MV.UserName", "old");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteSaveFile(c.text);
        // A capture for each case, so that a line logged for an earlier case cannot satisfy the
        // check at the end of the loop.
        LogLines log;
        const auto loaded = UserData::LoadFromLocal();
        EXPECT_EQ(loaded.record, UserData::CreateNew());
        // Nothing is left to save, because this path has already written the new record, as the
        // next line confirms.
        EXPECT_FALSE(loaded.unsaved);
        EXPECT_EQ(RecordOnDisk(), UserData::CreateNew());
        // The clock stands still, so all seven cases are rejected in the same second. Copies() has
        // to tell them apart and put the latest last, or back() would hold the text of another
        // case.
        const auto copies = platform::RejectedFile::Copies(SavePath());
        // An ASSERT and not an EXPECT, since back() on an empty list is undefined.
        ASSERT_FALSE(copies.empty());
        EXPECT_EQ(ReadFile(copies.back()), c.text) << "the rejected file is kept aside";
        EXPECT_TRUE(log.Contains("did not load"));
    }
}

TEST_F(UserDataTest, AFileThatCannotBeReadIsNeitherDecodedNorReplaced) {
    namespace fs = std::filesystem;
    // Root reads whatever the permissions say, so the file is made unreadable otherwise.
    struct Way {
        const char* why;
        // A plain function pointer can hold the lambdas below because they capture nothing; the
        // path reaches them as an argument.
        void (*make)(const fs::path& path);
    };
    const Way ways[] = {
        {"a folder in its place", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        // /proc/self/mem has nothing mapped at offset 0: reading it fails with EIO.
        {"an I/O error", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }},
    };
    // Tells the two fallbacks apart: an import would show 300, a new record shows 0.
    platform::Prefs::SetInt("MV.Cash", 300);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.why);
        way.make(SavePath());
        LogLines log;
        Restart();
        EXPECT_EQ(MVUser::Cash(), 0) << "a new record, not the import of a first start";
        EXPECT_EQ(MVUser::UserName(), UserData::NEW_USER_NAME);
        EXPECT_EQ(log.Count(platform::LogType::Error), 1);
        EXPECT_TRUE(log.Contains("cannot be read"));
        // The record in memory is on no disk, so it counts as unsaved from the start, unlike the
        // new record that replaces a file which was read but did not load.
        EXPECT_TRUE(MVUser::IsDirty());

        // Gives Save() a real change to write, so its refusal cannot be put down to there being
        // nothing to do.
        MVUser::Cash(40);
        EXPECT_FALSE(MVUser::Save()) << "nothing is written over the file during the run";
        EXPECT_TRUE(MVUser::IsDirty());
        // symlink_status looks at the entry itself. Following the link would report on
        // /proc/self/mem and miss the case that matters, a save that renamed a regular file over
        // the link.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(SavePath())));
        // The one entry is the folder or the link itself; the preferences file is already left out
        // by DataFolderEntries().
        EXPECT_EQ(DataFolderEntries().size(), 1u) << "no copy, no new file beside it";

        // The next start reads the file again.
        fs::remove_all(SavePath());
        // The path must be cleared before this: an output stream cannot open a folder, and through
        // the link it would write to the link's target.
        WriteSaveFile(Progress().ToSaveText());
        // The refusal to save lasts for one run only. Reset() and Init() read the path anew, and
        // the record found there is loaded and clean.
        Restart();
        EXPECT_EQ(MVUser::Cash(), Progress().cash);
        EXPECT_FALSE(MVUser::IsDirty());
        // Frees the path for the next way, since creating a link or a folder over an existing file
        // throws.
        fs::remove(SavePath());
    }
}

TEST_F(UserDataTest, EachRejectedFileIsKeptAsItsOwnCopyAndTheNewestFiveStay) {
    std::vector<std::string> texts;
    for (int k = 0; k < 7; ++k) {
        // The names of the copies carry the time, so each round gets its own minute: round k is
        // rejected at 10:0k:00.
        SetClock(2026, 12, 16, 10, k, 0);
        texts.push_back("damaged record " + std::to_string(k));
        WriteSaveFile(texts.back());
        // Each restart sets the damaged text aside and puts a new record in its place, which the
        // next round overwrites with its own damage.
        Restart();
    }
    std::vector<std::string> copies;
    for (const std::string& name : DataFolderEntries()) {
        // Leaves out the save file, which exists beside the copies because the last restart wrote
        // a new one.
        if (name != ExtensionMethod::EncodeToBase64(UserData::FILE_KEY))
            copies.push_back(name);
    }
    // A directory is listed in no particular order. The stamp runs from year to second at a fixed
    // width, so sorting by name sorts by time.
    std::sort(copies.begin(), copies.end());
    ASSERT_EQ(copies.size(), 5u);
    for (size_t k = 0; k < copies.size(); ++k) {
        SCOPED_TRACE(copies[k]);
        // Rounds 0 and 1 have been dropped, so copy k belongs to round k + 2. For k = 0 the name
        // ends in 100200, that is 10:02:00, and the content is "damaged record 2".
        EXPECT_EQ(copies[k], "dQBzAGUAcgBfAGQAYQB0AGEA.bad-20261216-10" +
                                 std::string(k + 2 < 10 ? "0" : "") + std::to_string(k + 2) + "00");
        EXPECT_EQ(ReadFile(DataDir() / copies[k]), texts[k + 2]);
    }
}

TEST_F(UserDataTest, ValuesTheSettersWouldRefuseAreCorrectedOnLoadAndLoggedOnce) {
    // Negative counts and impossible levels under a matching check value, as an edited or
    // damaged file may have them.
    UserData edited = Progress();
    edited.cash = -5;
    edited.gift_point = -1;
    edited.item2 = -2;
    edited.bread_cnt_3 = -7;
    edited.bread_cnt_5 = -3;
    edited.bread_lv_2 = 0;
    edited.bread_lv_5 = std::numeric_limits<std::int32_t>::max();
    edited.bread_lv_6 = -4;
    // Computed over the bad values on purpose: with a sum that does not match, the file would be
    // rejected as a whole and no correction would be reached.
    edited.check_data = edited.GenerateCheckData();
    const std::string json = edited.ToJson();
    // Numbers too large for 32 bits and values of the wrong type, outside the check.
    std::string tampered = json;
    // Edits the JSON as text, because a UserData cannot hold these values. The ASSERT is allowed
    // since the lambda returns nothing, but on failure it leaves only the lambda, not the test.
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = tampered.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        tampered.replace(at, from.size(), to);
    };
    replace(R"("best_score":0)", R"("best_score":5000000000)");
    replace(R"("user_name":"빵집")", R"("user_name":7)");
    replace(R"("bread_cnt_7":0)", R"("bread_cnt_7":"12")");
    replace(R"("item1_equip":false)", R"("item1_equip":1)");
    WriteSaveJson(tampered);

    LogLines log;
    Restart();
    // best_score, bread_cnt_7 and item1_equip need no line below: only the text was changed for
    // them, and `edited` still holds the 0 and false they are corrected to. The name does need
    // one, as it becomes empty and does not go back to the old name.
    UserData expected = edited;
    expected.cash = 0;
    expected.gift_point = 0;
    expected.item2 = 0;
    expected.bread_cnt_3 = 0;
    expected.bread_cnt_5 = 0;
    expected.bread_lv_2 = 1;
    // Levels are brought to the nearer end of 1 to 10: 2147483647 becomes 10, while 0 and -4
    // become 1.
    expected.bread_lv_5 = 10;
    expected.bread_lv_6 = 1;
    expected.user_name = "";
    // The corrections change the sum, so the old check value no longer fits. Raising item2 from -2
    // to 0 adds twice its weight, and raising bread_cnt_3 from -7 to 0 at level 1 adds 7. A record
    // saved with the old value would be rejected at the next start.
    expected.check_data = expected.GenerateCheckData();
    const auto warnings = log.StartingWith("The save file");
    ASSERT_EQ(warnings.size(), 1u) << "one line names every correction";
    // Each note reads "member old -> new", with the old value as it stood in the JSON: the text
    // "12" keeps its quotes, and 5000000000 is not cut to 32 bits.
    for (const char* note :
         {"cash -5 -> 0", "gift_point -1 -> 0", "item2 -2 -> 0", "bread_cnt_3 -7 -> 0",
          "bread_cnt_5 -3 -> 0", "bread_lv_2 0 -> 1", "bread_lv_5 2147483647 -> 10",
          "bread_lv_6 -4 -> 1", "best_score 5000000000 -> 0", "user_name 7 -> \"\"",
          "bread_cnt_7 \"12\" -> 0", "item1_equip 1 -> false"}) {
        EXPECT_NE(warnings[0].find(note), std::string::npos) << note << " in " << warnings[0];
    }
    EXPECT_TRUE(MVUser::IsDirty()) << "the corrected record goes to the file at the next save";
    ASSERT_TRUE(MVUser::Save());
    EXPECT_EQ(RecordOnDisk(), expected);
}

TEST_F(UserDataTest, ImportedPreferencesFollowTheSettersRulesToo) {
    platform::Prefs::SetInt("MV.Cash", -50);
    platform::Prefs::SetInt("MV.BreadCnt_2", -1);
    platform::Prefs::SetInt("MV.BreadLV_4", 99);
    platform::Prefs::SetInt("MV.BreadLV_7", 0);
    LogLines log;
    // There is no save file here, so the load takes the import path.
    const UserData data = UserData::LoadFromLocal().record;
    EXPECT_EQ(data.cash, 0);
    EXPECT_EQ(data.bread_cnt_2, 0);
    EXPECT_EQ(data.bread_lv_4, 10);
    EXPECT_EQ(data.bread_lv_7, 1);
    // The four corrected keys share one warning.
    EXPECT_EQ(log.Count(platform::LogType::Warning), 1);
    EXPECT_EQ(RecordOnDisk(), data);
}

TEST_F(UserDataTest, EditsOutsideTheCheckLoadAndEditsInsideItStartAfresh) {
    struct Case {
        const char* field;
        const char* edited;  // the member as it stands after the edit
        bool loads;
    };
    // The check value in the file stays that of the original, so an edit is rejected when it moves
    // the sum. bread_cnt_1 at 40 gives 40 * 2 = 80 in place of 8, bread_lv_1 at 3 gives 4 * 3 = 12
    // in place of 8. Cash at 999999 is still multiplied by 0 plays and moves nothing.
    const Case cases[] = {
        {"item1", R"("item1":4)", false},
        {"item2", R"("item2":0)", false},
        {"item3", R"("item3":100)", false},
        {"bread_cnt_1", R"("bread_cnt_1":40)", false},
        {"bread_lv_1", R"("bread_lv_1":3)", false},
        {"cash, while play_count is 0", R"("cash":999999)", true},
        {"bread_cnt_5", R"("bread_cnt_5":90)", true},
        {"bread_lv_8", R"("bread_lv_8":10)", true},
        {"user_name", R"("user_name":"someone")", true},
        {"gift_point", R"("gift_point":500)", true},
    };
    const UserData original = Progress();
    const std::string json = original.ToJson();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string edited(c.edited);
        // The key keeps its quotes and its colon, so "item1": does not match the longer
        // "item1_equip": that stands earlier in the text.
        const std::string key = edited.substr(0, edited.find(':') + 1);
        const size_t at = json.find(key);
        ASSERT_NE(at, std::string::npos);
        // The old value ends at the next comma or brace. That holds because none of the values
        // edited here contains either character.
        const size_t end = json.find_first_of(",}", at);
        const std::string tampered = json.substr(0, at) + edited + json.substr(end);
        WriteSaveJson(tampered);

        LogLines log;
        Restart();
        if (c.loads) {
            ASSERT_TRUE(RecordOnDisk().has_value());
            EXPECT_EQ(RecordOnDisk()->ToJson(), tampered) << "loaded, so not rewritten";
            // A new record would have 0 here, so the 3 shows that the edited file was loaded into
            // memory.
            EXPECT_EQ(MVUser::Item1(), original.item1);
        } else {
            EXPECT_EQ(MVUser::UserName(), UserData::NEW_USER_NAME);
            EXPECT_EQ(MVUser::GiftCount(), 0);
            EXPECT_EQ(MVUser::Cash(), 0);
            EXPECT_EQ(RecordOnDisk(), UserData::CreateNew());
        }
    }
}

TEST_F(UserDataTest, MissingMembersReadAsZeroAndUnknownMembersAreIgnored) {
    WriteSaveJson(R"({"cash":70,"bread_cnt_6":2,"colour":"blue","check_data":0})");
    const auto loaded = UserData::LoadFromLocal();
    UserData expected;
    // Loads with a check value of 0 because the missing play_count reads as 0, so 70 * 0 adds
    // nothing, and bread_cnt_6 lies outside the check.
    expected.cash = 70;
    expected.bread_cnt_6 = 2;
    // A missing level reads as 0, which no level may be: it becomes the lowest, 1.
    for (auto level : {&UserData::bread_lv_1, &UserData::bread_lv_2, &UserData::bread_lv_3,
                       &UserData::bread_lv_4, &UserData::bread_lv_5, &UserData::bread_lv_6,
                       &UserData::bread_lv_7, &UserData::bread_lv_8})
        expected.*level = 1;
    // Still 0 with the levels raised to 1, as the first four bread counts are 0.
    expected.check_data = expected.GenerateCheckData();
    EXPECT_EQ(loaded.record, expected);
}

TEST_F(UserDataTest, FirstStartWithoutPreferencesImportsTheirDefaults) {
    ASSERT_FALSE(SaveFileExists());
    const auto loaded = UserData::LoadFromLocal();
    const UserData& data = loaded.record;
    // The default name is the four-letter text "null", not an empty one. IsNullOrEmpty() counts it
    // as empty, so callers that ask through it see a player without a name.
    EXPECT_EQ(data.user_name, "null");
    EXPECT_TRUE(ExtensionMethod::IsNullOrEmpty(data.user_name));
    // One of the marks of an import: a new record starts with 0 gifts, and its bonus and shop
    // times are the current time, not empty.
    EXPECT_EQ(data.gift_count, 1);
    EXPECT_EQ(data.last_daily_bonus_time, "");
    EXPECT_EQ(data.last_shop_ads_time, "");
    EXPECT_EQ(data.last_saved_time, "");
    EXPECT_EQ(data.cash, 0);
    EXPECT_EQ(data.purchased_count, 0);
    for (auto level : {data.bread_lv_1, data.bread_lv_2, data.bread_lv_3, data.bread_lv_4,
                       data.bread_lv_5, data.bread_lv_6, data.bread_lv_7, data.bread_lv_8})
        EXPECT_EQ(level, 1);
    EXPECT_FALSE(loaded.unsaved);
    EXPECT_EQ(RecordOnDisk(), data) << "written at once";
}

TEST_F(UserDataTest, ImportReadsEveryOlderPreferenceKeyAndLeavesThemInPlace) {
    struct IntKey {
        const char* key;
        // A pointer to a member, so one loop can compare each key with its own field; a key read
        // into the wrong field shows as a wrong number.
        std::int32_t UserData::*field;
    };
    const IntKey ints[] = {
        {"MV.DailyBonusCount", &UserData::daily_bonus_count},
        {"MV.GiftCount", &UserData::gift_count},
        {"MV.RewardAdsCount", &UserData::reward_ads_count},
        {"MV.PurchasedCount", &UserData::purchased_count},
        {"MV.Cash", &UserData::cash},
        {"MV.GiftPoint", &UserData::gift_point},
        {"MV.Item1", &UserData::item1},
        {"MV.Item2", &UserData::item2},
        {"MV.Item3", &UserData::item3},
        {"MV.PlayCount", &UserData::play_count},
        {"LRanking", &UserData::last_ranking},
        {"MV.BreadCnt_1", &UserData::bread_cnt_1},
        {"MV.BreadCnt_2", &UserData::bread_cnt_2},
        {"MV.BreadCnt_3", &UserData::bread_cnt_3},
        {"MV.BreadCnt_4", &UserData::bread_cnt_4},
        {"MV.BreadCnt_5", &UserData::bread_cnt_5},
        {"MV.BreadCnt_6", &UserData::bread_cnt_6},
        {"MV.BreadCnt_7", &UserData::bread_cnt_7},
        {"MV.BreadCnt_8", &UserData::bread_cnt_8},
        {"MV.BreadLV_1", &UserData::bread_lv_1},
        {"MV.BreadLV_2", &UserData::bread_lv_2},
        {"MV.BreadLV_3", &UserData::bread_lv_3},
        {"MV.BreadLV_4", &UserData::bread_lv_4},
        {"MV.BreadLV_5", &UserData::bread_lv_5},
        {"MV.BreadLV_6", &UserData::bread_lv_6},
        {"MV.BreadLV_7", &UserData::bread_lv_7},
        {"MV.BreadLV_8", &UserData::bread_lv_8},
    };
    struct TextKey {
        const char* key;
        std::string UserData::*field;
        const char* value;
    };
    const TextKey texts[] = {
        {"MV.LastDailyBonusTime", &UserData::last_daily_bonus_time, "12/15/2026 08:00:00"},
        {"MV.UserName", &UserData::user_name, "빵집"},
        {"MV.LastShopAdsTime", &UserData::last_shop_ads_time, "12/14/2026 09:30:00"},
        {"MV.WEEKDAY", &UserData::last_saved_time, "12/13/2026 00:00:00"},
    };
    // Distinct values, counting down so that the eight levels, listed last, stay within the
    // bread levels (3 to 10).
    std::int32_t value = 29;
    // The 27 keys take 29 down to 3. The first level is the twentieth key and gets 10, so no level
    // is corrected and each arrives as it was stored.
    for (const auto& k : ints)
        platform::Prefs::SetInt(k.key, value--);
    for (const auto& k : texts)
        platform::Prefs::SetString(k.key, k.value);
    // Stored only to show that it is ignored: the record's best_score must stay 0.
    platform::Prefs::SetInt("MV.BestScore", 4000);

    const UserData data = UserData::LoadFromLocal().record;
    // Started again at 29, so that the second walk over the same table expects the numbers the
    // first one stored.
    value = 29;
    for (const auto& k : ints) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(data.*(k.field), value--);
        EXPECT_TRUE(platform::Prefs::HasKey(k.key));
    }
    for (const auto& k : texts) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(data.*(k.field), k.value);
    }
    EXPECT_EQ(data.best_score, 0) << "the best score is not imported";
    EXPECT_FALSE(data.item1_equip);
    // Not a trivial 0 here: cash and plays give 25 * 20 = 500, the first four breads 180 + 153 +
    // 128 + 105 = 566, and the items add 23, 22 and 21 times their weights.
    EXPECT_EQ(data.check_data, data.GenerateCheckData());
    EXPECT_EQ(RecordOnDisk(), data);
}

TEST_F(UserDataTest, ImportReadsIntegerKeysAsIntegersAndTextKeysAsTexts) {
    // A key stored with the other type counts as absent and gives its default.
    platform::Prefs::SetString("MV.GiftCount", "7");
    platform::Prefs::SetInt("MV.UserName", 3);
    const UserData data = UserData::LoadFromLocal().record;
    EXPECT_EQ(data.gift_count, 1);
    EXPECT_EQ(data.user_name, "null");
}

TEST_F(UserDataTest, ALeftoverTemporaryFileOfAnInterruptedWriteChangesNothing) {
    WriteSaveFile(Progress().ToSaveText());
    // What a crash between writing and renaming leaves behind: half of the next record.
    const std::string next = UserData::CreateNew().ToSaveText();
    // The stream is a temporary, closed at the end of this statement, so the half record is on
    // disk before the load. The load must go by the exact name of the save file and not pick up a
    // neighbour that begins with it.
    std::ofstream(SavePath() + ".tmp-AbC123", std::ios::binary) << next.substr(0, next.size() / 2);
    EXPECT_EQ(UserData::LoadFromLocal().record, Progress());
}

}  // namespace
