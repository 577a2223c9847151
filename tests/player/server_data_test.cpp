// The server message store: messages and their expiry and cache, connection rewards with
// their claim list, sponsor tiers.
#include "player/server_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/prefs.h"
#include "platform/services/database_snapshot.h"
#include "player/ext/json_converter.h"
#include "user_test_support.h"

namespace {

using platform::DatabaseSnapshot;
using Server::Data::ConnectReward;
using Server::Data::Message;
using Server::Data::Sponsor;
using user_test::LogLines;
using user_test::UserFixture;

// Every test starts at Wednesday 12/16/2026 10:00:00 with empty folders.
class ServerDataTest : public ::testing::Test, public UserFixture {
protected:
    // The claim map is static and GetRewardSet fills it only while it is unset, so a map left by
    // one test would be handed to the next one. Resetting it here lets each test start with no
    // map.
    void TearDown() override { ConnectReward::rewardSet.reset(); }

    // A text that does not parse is reported here with its content, and the test goes on with a
    // default snapshot. EXPECT is used because the ASSERT macros need a function that returns
    // void.
    static DatabaseSnapshot Snapshot(std::string_view key, std::string_view json) {
        auto snapshot = DatabaseSnapshot::FromJsonText(std::string(key), json);
        EXPECT_TRUE(snapshot.has_value()) << json;
        return snapshot.value_or(DatabaseSnapshot());
    }

    // Fields without a parameter keep their defaults. Tests that need a url or a msg set them on
    // the list afterwards.
    static Message MakeMessage(std::string id, std::int32_t type, std::string tm,
                               std::int32_t expireDay = 7) {
        Message message;
        message.id = std::move(id);
        message.type = type;
        message.tm = std::move(tm);
        message.expire_day = expireDay;
        return message;
    }

    static std::vector<std::string> Ids(const std::vector<Message>& list) {
        std::vector<std::string> ids;
        for (const auto& m : list)
            ids.push_back(m.id);
        return ids;
    }

    ServerData data;
};

TEST(Message, TypeOutsideTheKnownKindsIsNone) {
    struct Case {
        std::int32_t type;
        Message::EType expected;
    };
    // The rows 0 and 8 sit just outside the known range 1 to 7, and the lowest int32 and 100 lie
    // far outside. A bare cast to the enum, or a check on one side only, would fail here.
    const Case cases[] = {
        {std::numeric_limits<std::int32_t>::min(), Message::EType::NONE},
        {-1, Message::EType::NONE},
        {0, Message::EType::NONE},
        {1, Message::EType::REARD_CASH},
        {2, Message::EType::URL},
        {3, Message::EType::AD},
        {4, Message::EType::REPORT},
        {5, Message::EType::REVIEW},
        {6, Message::EType::REWARD_ATTEND},
        {7, Message::EType::REWARD_CONNECT},
        {8, Message::EType::NONE},
        {100, Message::EType::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Message message;
        message.type = c.type;
        EXPECT_EQ(message.msgType(), c.expected);
    }
}

// The JSON carries an id of its own, "other", and the node key "m1" has to win over it.
TEST(Message, ParseFromTakesTheNodeKeyAsId) {
    const auto message = Message::ParseFrom(
        "m1", R"({"id":"other","type":1,"msg":"hi","tm":"12/13/2026 06:00:00","cash":30})");
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->id, "m1");
    EXPECT_EQ(message->type, 1);
    EXPECT_EQ(message->cash, 30);
    // Fields missing from the input, here expire_day, hint, accept and url, are written as 0 or
    // empty text. The keys come in a fixed order, which lets the whole text be compared.
    EXPECT_EQ(message->ToJsonString(),
              R"({"id":"m1","type":1,"msg":"hi","tm":"12/13/2026 06:00:00","expire_day":0,)"
              R"("cash":30,"hint":0,"accept":"","url":""})");
}

// Broken text and valid JSON of another kind (null, array, string, number) end the same way: no
// value, and no exception to catch.
TEST(Message, ParseFromGivesNothingForTextThatHoldsNoMessage) {
    for (const char* raw : {"", "null", "not json", "[1,2]", "\"text\"", "42"}) {
        SCOPED_TRACE(raw);
        EXPECT_FALSE(Message::ParseFrom("k", raw).has_value());
    }
}

TEST_F(ServerDataTest, ParseMessagesKeepsKnownKindsSortedByTimeText) {
    // Three of the six nodes drop out: "b" and "e" for their types 9 and 0, "d" because it is no
    // object. Of the rest, "c" and "f" share 01:00:00 and "a" follows at 02:00:00.
    const auto snapshot = Snapshot("message", R"({
        "a": {"type": 1, "tm": "12/13/2026 02:00:00", "msg": "two"},
        "b": {"type": 9, "tm": "12/13/2026 00:00:00"},
        "c": {"type": 2, "tm": "12/13/2026 01:00:00", "msg": "one"},
        "d": "not a message",
        "e": {"type": 0, "tm": "12/13/2026 00:30:00"},
        "f": {"type": 7, "tm": "12/13/2026 01:00:00", "msg": "one too"}
    })");
    // "old" is missing from the expected ids, which shows that a parse replaces the mailbox
    // instead of adding to it.
    data.messageList = {MakeMessage("old", 1, "01/01/2026 00:00:00")};
    LogLines log;
    EXPECT_TRUE(data.Parse<Message>(&snapshot));
    // Equal times keep the order they came in.
    EXPECT_EQ(Ids(data.messageList), (std::vector<std::string>{"c", "f", "a"}));
    EXPECT_EQ(data.messageList[0].msg, "one");
    EXPECT_TRUE(log.Contains("message - 0"));
    EXPECT_TRUE(log.Contains("message - 2"));
    // These are the refused types of "b" and "e"; a dropped message leaves its type in the log.
    EXPECT_TRUE(log.Contains("msgType - 9"));
    EXPECT_TRUE(log.Contains("msgType - 0"));
}

TEST_F(ServerDataTest, MessagesSortInOrdinalTextOrder) {
    // "10:..." sorts before "9:..." as text: the order follows the time only for texts of
    // one shape, which is the shape the game writes.
    const auto snapshot = Snapshot("message", R"({
        "nine": {"type": 1, "tm": "12/13/2026 9:00:00"},
        "ten": {"type": 1, "tm": "12/13/2026 10:00:00"},
        "next-year": {"type": 1, "tm": "01/01/2027 00:00:00"}
    })");
    EXPECT_TRUE(data.Parse<Message>(&snapshot));
    // The month leads the text, so "01/01/2027" comes ahead of "12/13/2026" although it is the
    // later day: '0' is less than '1'.
    EXPECT_EQ(Ids(data.messageList), (std::vector<std::string>{"next-year", "ten", "nine"}));
}

TEST_F(ServerDataTest, ParseWithoutASnapshotChangesNothing) {
    data.messageList = {MakeMessage("kept", 1, "12/13/2026 00:00:00")};
    EXPECT_FALSE(data.Parse<Message>(nullptr));
    // The typed null names the overload that takes a snapshot; these two kinds are also parsed
    // from text in other tests.
    EXPECT_FALSE(data.Parse<Sponsor>(static_cast<const DatabaseSnapshot*>(nullptr)));
    EXPECT_FALSE(data.Parse<ConnectReward>(static_cast<const DatabaseSnapshot*>(nullptr)));
    EXPECT_EQ(data.messageList.size(), 1u);
    // A tier without a value means that no parse has succeeded yet. After a successful one, a tier
    // absent from the text holds an empty map instead.
    EXPECT_FALSE(data.sponsor.gold.has_value());
}

// A message is dropped once tm plus expire_day is no longer after now. Sent 12/14 10:00:00 with
// two days, it ends exactly at 12/16 10:00:00 and goes; sent one second later, it stays. A time
// that cannot be read counts as run out, whatever the validity. The largest int32 is over five
// million years in days, so the sum must not overflow into the past.
TEST_F(ServerDataTest, RemoveExpiredMsgDropsMessagesWhoseValidityRanOut) {
    struct Case {
        const char* id;
        const char* tm;
        std::int32_t expireDay;
        bool kept;
    };
    // Now is 12/16/2026 10:00:00.
    const Case cases[] = {
        {"two days ago, seven days", "12/14/2026 10:00:00", 7, true},
        {"two days ago, two days", "12/14/2026 10:00:00", 2, false},
        {"two days ago less a second, two days", "12/14/2026 10:00:01", 2, true},
        {"sent now, zero days", "12/16/2026 10:00:00", 0, false},
        {"negative validity", "12/16/2026 10:00:00", -1, false},
        {"longest validity", "12/16/2026 10:00:00", std::numeric_limits<std::int32_t>::max(), true},
        {"time that does not read", "2026-12-16 09:00:00", 7, false},
        {"empty time", "", 7, false},
    };
    // The description of a case doubles as the message id, so a mismatch below names the failing
    // case by itself.
    for (const auto& c : cases)
        data.messageList.push_back(MakeMessage(c.id, 1, c.tm, c.expireDay));

    const std::vector<std::string> removed = data.RemoveExpiredMsg();
    std::vector<std::string> expectedRemoved;
    std::vector<std::string> expectedKept;
    // Both expected lists are filled in table order, so the comparisons also check that removal
    // keeps the order of the mailbox and reports the ids in that order.
    for (const auto& c : cases)
        (c.kept ? expectedKept : expectedRemoved).push_back(c.id);
    EXPECT_EQ(removed, expectedRemoved);
    EXPECT_EQ(Ids(data.messageList), expectedKept);
}

TEST_F(ServerDataTest, MailboxCacheRoundTripsThroughTheCacheFolder) {
    // The later message is put first on purpose: after loading, the ids are expected in time
    // order, "a" before "b".
    data.messageList = {MakeMessage("b", 2, "12/13/2026 02:00:00"),
                        MakeMessage("a", 1, "12/13/2026 01:00:00")};
    data.messageList[0].url = "https://example.org/";
    // Text outside ASCII has to come back unchanged from the file.
    data.messageList[1].msg = "빵 선물";
    ASSERT_TRUE(data.SaveToLocal<Message>());
    EXPECT_EQ(ServerData::MessageCachePath(),
              platform::Folders::TemporaryCachePath() + "/message_v1");
    EXPECT_EQ(ReadFile(ServerData::MessageCachePath()),
              VelkUtil::JsonConverter<Message>::ToJson(data.messageList));

    // A second store plays the next program start. It shares nothing with the first but the cache
    // file.
    ServerData restarted;
    restarted.LoadFromLocal<Message>();
    EXPECT_EQ(Ids(restarted.messageList), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(restarted.messageList[0].msg, "빵 선물");
    EXPECT_EQ(restarted.messageList[1].url, "https://example.org/");
}

TEST_F(ServerDataTest, LoadingTheCacheDropsUnknownKindsAndReplacesTheMailbox) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load. Types 0 and 8 are dropped. The times "1" and "2" are no dates, yet both messages stay:
    // loading sorts by the text and does not check expiry.
    std::ofstream(ServerData::MessageCachePath())
        << R"([{"id":"x","type":0},{"id":"y","type":3,"tm":"2"},{"id":"z","type":8},)"
           R"({"id":"w","type":4,"tm":"1"}])";
    data.messageList = {MakeMessage("old", 1, "0")};
    data.LoadFromLocal<Message>();
    EXPECT_EQ(Ids(data.messageList), (std::vector<std::string>{"w", "y"}));
}

TEST_F(ServerDataTest, CacheThatHoldsNoMailboxLeavesTheMailboxAsItIs) {
    struct Case {
        const char* why;
        const char* text;  // null: no file
    };
    const Case cases[] = {
        {"no file", nullptr},
        {"empty file", ""},
        {"the text null", "null"},
        {"not JSON", "[{\"id\":"},
        {"an object, not an array", "{\"id\":\"a\"}"},
    };
    // The same fixture serves all cases, so the file is removed and the mailbox refilled on each
    // pass; otherwise a case could see what the previous one left. Removing a file that is not
    // there is no error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(ServerData::MessageCachePath());
        if (c.text != nullptr)
            std::ofstream(ServerData::MessageCachePath()) << c.text;
        data.messageList = {MakeMessage("kept", 1, "12/13/2026 00:00:00")};
        LogLines log;
        data.LoadFromLocal<Message>();
        EXPECT_EQ(Ids(data.messageList), (std::vector<std::string>{"kept"}));
    }
}

TEST_F(ServerDataTest, AnEmptyMailboxLeavesAnOlderCacheFileInPlace) {
    // The text is not valid JSON, so no save could have produced it. Finding it unchanged proves
    // that saving an empty mailbox writes nothing and still answers true.
    std::ofstream(ServerData::MessageCachePath()) << "[]older";
    EXPECT_TRUE(data.SaveToLocal<Message>());
    EXPECT_EQ(ReadFile(ServerData::MessageCachePath()), "[]older");
}

TEST_F(ServerDataTest, OtherRecordKindsDoNothingAndAnswerTrue) {
    const auto snapshot = Snapshot("x", "{}");
    EXPECT_TRUE(data.Parse<int>(&snapshot));
    EXPECT_TRUE(data.Parse<int>(std::string_view("{}")));
    // The text "null" is refused even for a kind that has no handling, so a false answer here
    // speaks about the text and not about the kind.
    EXPECT_FALSE(data.Parse<int>(std::string_view("null")));
    data.LoadFromLocal<Sponsor>();
    EXPECT_TRUE(data.SaveToLocal<ConnectReward>());
}

TEST_F(ServerDataTest, ConnectRewardsAreKeyedByTheirNode) {
    // "r3" holds a number instead of an object and is skipped without failing the parse, which
    // leaves two rewards. The id inside "r1" gives way to the node key.
    EXPECT_TRUE(data.Parse<ConnectReward>(std::string_view(R"({
        "r1": {"id": "ignored", "begin": "12/01/2026 00:00:00", "end": "12/31/2026 00:00:00",
               "cash": 100, "hint": 2, "msg": "december"},
        "r2": {"cash": "50"},
        "r3": 7
    })")));
    ASSERT_EQ(data.connectReward.size(), 2u);
    EXPECT_EQ(data.connectReward.at("r1").id, "r1");
    EXPECT_EQ(data.connectReward.at("r1").cash, 100);
    EXPECT_EQ(data.connectReward.at("r1").msg, "december");
    EXPECT_EQ(data.connectReward.at("r2").id, "r2");
    EXPECT_EQ(data.connectReward.at("r2").cash, 50) << "the table decoder reads number texts";
    EXPECT_EQ(data.connectReward.at("r1").ToString(),
              R"({"id":"r1","begin":"12/01/2026 00:00:00","end":"12/31/2026 00:00:00",)"
              R"("cash":100,"hint":2,"msg":"december"})");
}

TEST_F(ServerDataTest, ASecondParseOfConnectRewardsReplacesHeldIdsAndAddsNewOnes) {
    ASSERT_TRUE(
        data.Parse<ConnectReward>(std::string_view(R"({"r1":{"cash":1},"r2":{"cash":2}})")));
    // The second text gives "r1" only a hint, so its cash falls from 1 back to the default 0. "r2"
    // is not mentioned and stays.
    ASSERT_TRUE(
        data.Parse<ConnectReward>(std::string_view(R"({"r1":{"hint":9},"r3":{"cash":3}})")));
    ASSERT_EQ(data.connectReward.size(), 3u);
    EXPECT_EQ(data.connectReward.at("r1").cash, 0) << "replaced whole, not merged";
    EXPECT_EQ(data.connectReward.at("r1").hint, 9);
    EXPECT_EQ(data.connectReward.at("r2").cash, 2);
    EXPECT_EQ(data.connectReward.at("r3").cash, 3);
}

TEST_F(ServerDataTest, ConnectRewardTextThatIsNotAnObjectFailsAndChangesNothing) {
    for (const char* json : {"", "null", "[]", "{\"r1\":", "5"}) {
        SCOPED_TRACE(json);
        LogLines log;
        EXPECT_FALSE(data.Parse<ConnectReward>(std::string_view(json)));
        EXPECT_TRUE(data.connectReward.empty());
    }
}

TEST_F(ServerDataTest, ConnectRewardsFromASnapshot) {
    const auto snapshot = Snapshot("connect", R"({"r1":{"cash":10}})");
    EXPECT_TRUE(data.Parse<ConnectReward>(&snapshot));
    EXPECT_EQ(data.connectReward.at("r1").cash, 10);
    // A snapshot that exists but holds no value counts as success, while a null pointer gives
    // false.
    const DatabaseSnapshot missing;
    EXPECT_TRUE(data.Parse<ConnectReward>(&missing)) << "a node without rewards is no failure";
}

TEST_F(ServerDataTest, SetRewardedOfANewIdAddsItClaimedBesideTheUnclaimedOne) {
    // This first call builds the static map from the list; SetRewarded then works on that map and
    // not on a text of its own.
    const auto& set = ConnectReward::GetRewardSet(R"([{"id":"old","isRewared":0}])");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_FALSE(set.at("old"));
    // The answer is the whole claim list as text, with 1 for claimed and 0 for unclaimed. Claiming
    // "new" must not mark "old".
    const std::string list = ConnectReward::SetRewarded("new");
    const auto entries = VelkUtil::JsonConverter<ConnectReward::JsonClass>::ToArray(list);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ(list, R"([{"id":"new","isRewared":1},{"id":"old","isRewared":0}])");
}

TEST_F(ServerDataTest, GetRewardSetReadsTheStoredListOnlyTheFirstTime) {
    // "a" appears twice, first claimed and then unclaimed. The entries of one id are combined so
    // that a later 0 does not undo an earlier 1.
    const auto& first = ConnectReward::GetRewardSet(
        R"([{"id":"a","isRewared":1},{"id":"b","isRewared":0},{"id":"a","isRewared":0}])");
    EXPECT_TRUE(first.at("a")) << "one claimed entry of an id is enough";
    EXPECT_FALSE(first.at("b"));
    // Once the map exists the argument is ignored, and the same object comes back by reference.
    // Reading another list takes a reset of rewardSet first.
    const auto& second = ConnectReward::GetRewardSet(R"([{"id":"c","isRewared":1}])");
    EXPECT_EQ(&second, &first);
    EXPECT_FALSE(second.contains("c"));
}

TEST_F(ServerDataTest, ClaimListsThatDoNotReadGiveAnEmptyMap) {
    for (const char* json : {"", "null", "{}", "[{\"id\":"}) {
        SCOPED_TRACE(json);
        // Without this reset only the first text would be read; the later passes would just see
        // the empty map it had left.
        ConnectReward::rewardSet.reset();
        LogLines log;
        EXPECT_TRUE(ConnectReward::GetRewardSet(json).empty());
    }
}

TEST_F(ServerDataTest, SetRewardedBeforeTheMapIsBuiltStartsItEmpty) {
    EXPECT_EQ(ConnectReward::SetRewarded("r1"), R"([{"id":"r1","isRewared":1}])");
    // Claiming the same id again adds no second entry and gives the same text.
    EXPECT_EQ(ConnectReward::SetRewarded("r1"), R"([{"id":"r1","isRewared":1}])");
}

TEST_F(ServerDataTest, ConnectRewardBecomesAMessageValidForSevenDays) {
    ConnectReward reward;
    reward.id = "r9";
    reward.msg = "welcome back";
    reward.cash = 200;
    reward.hint = 1;
    // The message time is the current clock time, so the seven days count from this conversion;
    // the begin and end of the reward are not even set here.
    const Message message = reward.ToMsgData();
    EXPECT_EQ(message.type, 7);
    EXPECT_EQ(message.msgType(), Message::EType::REWARD_CONNECT);
    EXPECT_EQ(message.id, "r9");
    EXPECT_EQ(message.msg, "welcome back");
    EXPECT_EQ(message.tm, "12/16/2026 10:00:00");
    EXPECT_EQ(message.expire_day, 7);
    EXPECT_EQ(message.cash, 200);
    EXPECT_EQ(message.hint, 1);
    EXPECT_EQ(message.accept, "받기");
    EXPECT_EQ(message.url, "");

    data.messageList = {message};
    // 12/16 10:00:00 plus seven days is 12/23 10:00:00. One second before that the message is
    // still valid, and at that very second it is gone.
    SetClock(2026, 12, 23, 9, 59, 59);
    EXPECT_TRUE(data.RemoveExpiredMsg().empty());
    SetClock(2026, 12, 23, 10, 0, 0);
    EXPECT_EQ(data.RemoveExpiredMsg(), (std::vector<std::string>{"r9"}));
}

TEST_F(ServerDataTest, SponsorTiersAddAndOverwriteButNeverRemove) {
    // The number 5 is held as the text "5", and "other" is no tier and is left out.
    const char* first = R"({"gold":{"a":"A","n":5},"silver":{"b":"B"},"other":{"x":"X"}})";
    EXPECT_TRUE(data.Parse<Sponsor>(std::string_view(first)));
    // Bronze is absent from the text but gets a value too, an empty map, so all three can be
    // dereferenced after one successful parse.
    ASSERT_TRUE(data.sponsor.gold && data.sponsor.silver && data.sponsor.bronze);
    EXPECT_EQ(*data.sponsor.gold, (Sponsor::Tier{{"a", "A"}, {"n", "5"}}));
    EXPECT_EQ(*data.sponsor.silver, (Sponsor::Tier{{"b", "B"}}));
    EXPECT_TRUE(data.sponsor.bronze->empty());
    EXPECT_EQ(platform::Prefs::GetString(Sponsor::PREF_KEY), first);

    const char* second = R"({"gold":{"a":"A2"},"bronze":{"c":"C"}})";
    EXPECT_TRUE(data.Parse<Sponsor>(std::string_view(second)));
    // Merging goes key by key: "a" is overwritten, while "n" survives from the first text.
    EXPECT_EQ(*data.sponsor.gold, (Sponsor::Tier{{"a", "A2"}, {"n", "5"}}));
    EXPECT_EQ(*data.sponsor.silver, (Sponsor::Tier{{"b", "B"}}));
    EXPECT_EQ(*data.sponsor.bronze, (Sponsor::Tier{{"c", "C"}}));
    // The preference holds the last text as it came, not the merged tiers: silver is still in
    // memory but no longer in the stored text.
    EXPECT_EQ(platform::Prefs::GetString(Sponsor::PREF_KEY), second);
}

TEST_F(ServerDataTest, SponsorTextThatIsNotAnObjectIsRefusedAndNotStored) {
    // A value stored beforehand shows that a refused text neither overwrites nor clears the
    // preference.
    platform::Prefs::SetString(Sponsor::PREF_KEY, "before");
    for (const char* json : {"", "null", "{\"gold\":", "[]"}) {
        SCOPED_TRACE(json);
        LogLines log;
        EXPECT_FALSE(data.Parse<Sponsor>(std::string_view(json)));
        EXPECT_FALSE(data.sponsor.gold.has_value());
        EXPECT_EQ(platform::Prefs::GetString(Sponsor::PREF_KEY), "before");
    }
}

TEST_F(ServerDataTest, SponsorTiersFromASnapshot) {
    const auto snapshot =
        Snapshot("sponsor", R"({"bronze":{"c":"C","n":3},"gold":{"a":"A"},"misc":{"m":"M"}})");
    EXPECT_TRUE(data.Parse<Sponsor>(&snapshot));
    EXPECT_EQ(*data.sponsor.gold, (Sponsor::Tier{{"a", "A"}}));
    EXPECT_TRUE(data.sponsor.silver->empty());
    EXPECT_EQ(*data.sponsor.bronze, (Sponsor::Tier{{"c", "C"}, {"n", "3"}}));
    // The raw text of the node is stored, just as the text overload stores its argument.
    EXPECT_EQ(platform::Prefs::GetString(Sponsor::PREF_KEY), snapshot.GetRawJsonValue());
}

TEST(ServerDataSingleton, IsOneStore) {
    EXPECT_EQ(&ServerData::singleton(), &ServerData::singleton());
    // The cache path checked above ends in this same text, so a change here has to go together
    // with that check.
    EXPECT_EQ(ServerData::MESSAGE_V, "message_v1");
}

}  // namespace
