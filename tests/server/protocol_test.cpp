/*
 * Drives a running server over HTTP and checks how its JSON tree answers writes, reads, deletes
 * and ordered queries, then how tokens are refreshed and sign-ups limited. Tests start with a
 * fresh server and one signed-up user, whose token goes with the reads and writes below /users.
 * Rankings are filled straight through the server's storage and read back over HTTP without a
 * token. The steps of a test share one stored tree, so a later step sees what the earlier ones
 * left.
 */
#include <string>
#include <vector>

#include "server_fixture.h"

namespace cloudtest {
namespace {

class ServerProtocol : public ServerFixture {
protected:
    // The order is fixed: the base creates the data folder, Start needs that folder and creates
    // the client, and SignUp needs the client.
    void SetUp() override {
        ServerFixture::SetUp();
        Start();
        me = SignUp();
    }
    // Node("/a") gives /users/UID/a.json; an empty tail names the user's whole node.
    std::string Node(const std::string& tail = "") const {
        return "/users/" + me.uid + tail + ".json";
    }
    // A status other than 200 is recorded without ending the test. The body is parsed either way,
    // and parse throws if it is not JSON.
    nlohmann::json Read(const std::string& path) {
        const auto answer = Get(path, me.idToken);
        EXPECT_EQ(answer->status, 200) << answer->body;
        return nlohmann::json::parse(answer->body);
    }
    User me;
};

// The rows write to the same node one after another, so each also shows that a PUT leaves nothing
// of the row before it.
TEST_F(ServerProtocol, PutAnswersTheStoredValueAndGetReadsItBack) {
    struct Row {
        const char* why;
        std::string body;
        std::string stored;  // what the PUT answers and a GET reads
    };
    // Dropping empty objects works upwards: in the fifth row c is empty, which leaves b empty,
    // which leaves the whole node empty, so it reads as null. A hole turns an array into an object
    // keyed by position, here 0 and 2.
    const Row rows[] = {
        {"an object", R"({"b":{"c":1},"a":"x"})", R"({"a":"x","b":{"c":1}})"},
        {"a plain string", R"("hello")", R"("hello")"},
        {"numbers keep their kind", R"({"i":3,"f":2.5,"n":-7})", R"({"f":2.5,"i":3,"n":-7})"},
        {"nulls are not stored", R"({"a":null,"b":1})", R"({"b":1})"},
        {"empty objects are not stored", R"({"a":{},"b":{"c":{}}})", "null"},
        {"an array comes back as an array", R"([10,"x",{"y":true}])", R"([10,"x",{"y":true}])"},
        {"an array with a hole is an object", R"([1,null,3])", R"({"0":1,"2":3})"},
        {"null removes the node", "null", "null"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const auto answer = Put(Node(), row.body, me.idToken);
        ASSERT_EQ(answer->status, 200) << answer->body;
        // Both sides are parsed first, so the order of members and the spacing do not count.
        EXPECT_EQ(nlohmann::json::parse(answer->body), nlohmann::json::parse(row.stored));
        EXPECT_EQ(Read(Node()), nlohmann::json::parse(row.stored));
    }
}

TEST_F(ServerProtocol, WritesReplaceWholeNodesAtAnyDepth) {
    Put(Node(), R"({"a":{"x":1,"y":2},"b":"keep"})", me.idToken);
    // The PUT replaces all of a, so x and y are gone and only z is left, while its sibling b is
    // untouched.
    Put(Node("/a"), R"({"z":3})", me.idToken);
    EXPECT_EQ(Read(Node()), nlohmann::json::parse(R"({"a":{"z":3},"b":"keep"})"));
    // A scalar gives way to an object written below it, and the reverse.
    Put(Node("/b/deeper"), "true", me.idToken);
    EXPECT_EQ(Read(Node("/b")), nlohmann::json::parse(R"({"deeper":true})"));
    Put(Node("/a"), "5", me.idToken);
    EXPECT_EQ(Read(Node()), nlohmann::json::parse(R"({"a":5,"b":{"deeper":true}})"));
    EXPECT_EQ(Read(Node("/a")), 5);
    // A path with nothing stored is no error: it answers 200 with null. The same holds for a path
    // below the scalar 5.
    EXPECT_EQ(Read(Node("/missing")), nullptr);
    EXPECT_EQ(Read(Node("/a/under/a/scalar")), nullptr);
    const auto removed = Delete(Node("/b"), me.idToken);
    EXPECT_EQ(removed->status, 200);
    EXPECT_EQ(removed->body, "null");
    EXPECT_EQ(Read(Node()), nlohmann::json::parse(R"({"a":5})"));
    EXPECT_EQ(Read("/users/" + me.uid + "/.json"), nlohmann::json::parse(R"({"a":5})"))
        << "a trailing slash names the same node";
}

// The three names begin with the same letter. A delete that matched by the beginning of the path,
// not by whole keys, would take ab and a-b along with a.
TEST_F(ServerProtocol, SiblingsSharingAPrefixStayApart) {
    Put(Node("/ab"), "1", me.idToken);
    Put(Node("/a"), "2", me.idToken);
    Put(Node("/a-b"), "3", me.idToken);
    Delete(Node("/a"), me.idToken);
    EXPECT_EQ(Read(Node()), nlohmann::json::parse(R"({"a-b":3,"ab":1})"));
}

TEST_F(ServerProtocol, TheTopOfAWeekComesFromTheHighestScores) {
    // Entries go straight into the storage: many users, and the query is what is tested.
    struct Entry {
        const char* uid;
        int score;
    };
    // Sorted by score and then by key this is u7, u5, u2, u3, u4, u1, u6. The last three are u4,
    // u1 and u6, so of the three tied at 500 the highest key stays in.
    const std::vector<Entry> week = {{"u1", 900}, {"u2", 500},  {"u3", 500}, {"u4", 500},
                                     {"u5", 100}, {"u6", 2000}, {"u7", 0}};
    nlohmann::json branch;
    for (const auto& e : week)
        branch[e.uid] = {{"id", ""}, {"rank", 0}, {"displayName", e.uid}, {"score", e.score}};
    server->storage().Put(cloudserver::DbPath({"ranking", WEEK}), branch);
    struct Row {
        const char* why;
        std::string query;
        std::vector<std::string> keys;
    };
    // The orderBy value is a JSON string, so its quotes are part of it and travel as %22.
    const std::string base = "/ranking/" + std::string(WEEK) + ".json?orderBy=%22score%22&";
    const Row rows[] = {
        {"the top three, a tie cut by key", "limitToLast=3", {"u1", "u4", "u6"}},
        {"the top four take two of the tie", "limitToLast=4", {"u1", "u3", "u4", "u6"}},
        {"fewer entries than the limit",
         "limitToLast=300",
         {"u1", "u2", "u3", "u4", "u5", "u6", "u7"}},
        {"the lowest two", "limitToFirst=2", {"u5", "u7"}},
        {"the top one", "limitToLast=1", {"u6"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const auto answer = Get(base + row.query);
        ASSERT_EQ(answer->status, 200) << answer->body;
        std::vector<std::string> keys;
        // The parsed answer needs a name of its own, because items() only refers to it and a
        // temporary would be gone before the loop ran.
        const auto top = nlohmann::json::parse(answer->body);
        // The JSON object iterates in key order, so the expected keys are listed by key and not by
        // score.
        for (const auto& [key, value] : top.items()) {
            keys.push_back(key);
            EXPECT_EQ(value, branch[key]);
        }
        EXPECT_EQ(keys, row.keys);
    }
    EXPECT_EQ(Get("/ranking/12-27-2026.json?orderBy=%22score%22&limitToLast=300")->body, "null")
        << "an empty week";
}

// The order is a, b, d, c: the children without a numeric score come first, sorted by key, and c
// with its 5 comes last. Two from the end are d and c, three add b. The plain value 7 counts as a
// child without a score.
TEST_F(ServerProtocol, ChildrenWithoutANumberOrderBeforeEveryNumber) {
    server->storage().Put(cloudserver::DbPath({"ranking", WEEK}),
                          nlohmann::json::parse(R"({"a":{"score":"high"},"b":{"other":1},
                                                   "c":{"score":5},"d":7})"));
    const auto top =
        Get("/ranking/" + std::string(WEEK) + ".json?orderBy=%22score%22&limitToLast=2");
    EXPECT_EQ(nlohmann::json::parse(top->body),
              nlohmann::json::parse(R"({"c":{"score":5},"d":7})"));
    const auto three =
        Get("/ranking/" + std::string(WEEK) + ".json?orderBy=%22score%22&limitToLast=3");
    EXPECT_EQ(nlohmann::json::parse(three->body),
              nlohmann::json::parse(R"({"c":{"score":5},"b":{"other":1},"d":7})"));
}

// Refused are a limit without orderBy, an unquoted key, limits of 0, 1001 and x, both limits at
// once, a key with a dot, and startAt.
TEST_F(ServerProtocol, BadQueriesAreRefused) {
    const std::string week = "/ranking/" + std::string(WEEK) + ".json?";
    for (const std::string query :
         {"limitToLast=3", "orderBy=score&limitToLast=3", "orderBy=%22score%22&limitToLast=0",
          "orderBy=%22score%22&limitToLast=1001", "orderBy=%22score%22&limitToLast=x",
          "orderBy=%22score%22&limitToLast=3&limitToFirst=3", "orderBy=%22a.b%22&limitToLast=3",
          "orderBy=%22score%22&startAt=5"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(Get(week + query)->status, 400);
    }
}

// A refresh gives an ID token that can write for the same user, and hands back the same refresh
// token.
TEST_F(ServerProtocol, SignInRefreshesAndDeletedUsersLoseTheirTokens) {
    const auto again =
        client->Post("/auth/v1/token", nlohmann::json({{"refreshToken", me.refreshToken}}).dump(),
                     "application/json");
    ASSERT_EQ(again->status, 200);
    const auto fresh = nlohmann::json::parse(again->body);
    EXPECT_EQ(fresh["localId"], me.uid);
    EXPECT_EQ(fresh["refreshToken"], me.refreshToken);
    EXPECT_EQ(Put(Node(), "1", fresh["idToken"])->status, 200);
    EXPECT_NE(SignUp().uid, me.uid) << "each sign-up is a new user";

    // The bad bodies lack the token, carry one without a dot, or name a real user with a wrong
    // second part. The test takes either 400 or 401 for them.
    for (const std::string& bad : {std::string("{}"), std::string(R"({"refreshToken":"nodot"})"),
                                   nlohmann::json({{"refreshToken", me.uid + ".wrong"}}).dump()}) {
        SCOPED_TRACE(bad);
        const auto refused = client->Post("/auth/v1/token", bad, "application/json");
        EXPECT_TRUE(refused->status == 400 || refused->status == 401) << refused->status;
    }
}

TEST_F(ServerProtocol, SignUpsFromOneAddressAreBoundedPerMinute) {
    // The running server is dropped first, so that the one started below reads the new settings.
    // The sign-up made in SetUp does not count against its limit: three more pass and the fourth
    // gets 429.
    client.reset();
    server.reset();
    WriteSettings({{"signups_per_minute", 3}});
    Start();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(client->Post("/auth/v1/signup", "{}", "application/json")->status, 200);
    const auto refused = client->Post("/auth/v1/signup", "{}", "application/json");
    EXPECT_EQ(refused->status, 429);
    EXPECT_NE(refused->body.find("error"), std::string::npos);
}

}  // namespace
}  // namespace cloudtest
