/*
 * Checks who may read and write which part of the tree, and which values and sizes are taken.
 * SetUp signs up two users and stores data for the second, so that forbidden writes aim at nodes
 * that exist. Refusals are compared by status and by a snapshot of the whole tree, read past the
 * rules; values right at the limits are then shown to pass. One test restarts the server at
 * several moments to find the edges of the weeks open for scores.
 */
#include <chrono>
#include <functional>
#include <string>

#include "server/lib/token_signer.h"
#include "server_fixture.h"

namespace cloudtest {
namespace {

class ServerRules : public ServerFixture {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can rely on both
    // users and on the stored name and score.
    void SetUp() override {
        ServerFixture::SetUp();
        Start();
        me = SignUp();
        other = SignUp();
        ASSERT_EQ(Put("/users/" + other.uid + "/name.json", "\"other\"", other.idToken)->status,
                  200);
        ASSERT_EQ(Put("/ranking/" + std::string(WEEK) + "/" + other.uid + ".json",
                      Entry("other", 700), other.idToken)
                      ->status,
                  200);
    }

    // Changes the last character and nothing else: A becomes B, and anything else becomes A, so
    // the result always differs from the real token.
    std::string Forged() const {
        auto token = me.idToken;
        token.back() = token.back() == 'A' ? 'B' : 'A';
        return token;
    }
    // The user and the times are valid and only the secret differs, so a refusal can only come
    // from the signature.
    std::string SignedElsewhere() const {
        const cloudserver::TokenSigner stranger("some-other-servers-secret");
        return stranger.Issue(me.uid, *cloudserver::ServerClock::Parse("2027-01-05 12:00:00"),
                              std::chrono::hours(1));
    }
    // Signed by this very server, but issued at 10:00 for one hour, while the server's clock
    // starts at 12:00.
    std::string Expired() const {
        const auto then = *cloudserver::ServerClock::Parse("2027-01-05 10:00:00");
        return server->signer().Issue(me.uid, then, std::chrono::hours(1));
    }
    // The player's own entry in a week, the one place in the rankings that these tests see him
    // write to.
    std::string Mine(const std::string& week = WEEK) const {
        return "/ranking/" + week + "/" + me.uid + ".json";
    }

    User me, other;
};

// Every refused write answers its status and leaves the stored tree exactly as it was.
TEST_F(ServerRules, EveryRefusedWriteAnswersItsStatusAndChangesNothing) {
    const std::string deep = [] {
        std::string body = "1";
        for (int i = 0; i < 31; ++i)
            body = "{\"k\":" + body + "}";
        return body;  // 31 levels under users/<uid>: 33 keys in all
    }();
    // With 60,000 bytes it is small enough to be refused for its form with 400; the 65,538 bytes
    // of big below get 413 for their size.
    const std::string hostile(60000, '[');
    const std::string longKey(257, 'k');
    const std::string big = "\"" + std::string(64 * 1024, 'x') + "\"";
    // The status tells the reasons apart: 401 for a place or a token that gives no right to write,
    // 400 for a bad key, value or nesting, 413 for size.
    struct Row {
        const char* why;
        std::string method;
        std::string path;
        std::string body;
        std::string token;
        int status;
    };
    // The rows for Mine() that expect 400 each break one thing about an otherwise good record or
    // send no record at all, with a valid token and an open week. That way the content is the only
    // reason left for a refusal.
    const Row rows[] = {
        {"another user's node", "PUT", "/users/" + other.uid + "/name.json", "\"x\"", me.idToken,
         401},
        {"removing another user's node", "DELETE", "/users/" + other.uid + ".json", "", me.idToken,
         401},
        {"another user's entry", "PUT", "/ranking/" + std::string(WEEK) + "/" + other.uid + ".json",
         Entry("x", 1), me.idToken, 401},
        {"removing another user's entry", "DELETE",
         "/ranking/" + std::string(WEEK) + "/" + other.uid + ".json", "", me.idToken, 401},
        {"a foreign top-level node", "PUT", "/cheats.json", "1", me.idToken, 401},
        {"the root", "PUT", "/.json", "{}", me.idToken, 401},
        {"the whole week", "PUT", "/ranking/" + std::string(WEEK) + ".json", "{}", me.idToken, 401},
        {"inside an entry", "PUT", "/ranking/" + std::string(WEEK) + "/" + me.uid + "/score.json",
         "5", me.idToken, 401},
        {"the configuration", "PUT", "/config/NATIVE_AD_ACTIVATE.json", "\"1\"", me.idToken, 401},
        {"a past week's result", "PUT", "/last_ranking/" + std::string(WEEK) + ".json", "{}",
         me.idToken, 401},
        {"a record without its score", "PUT", Mine(), R"({"id":"","rank":0,"displayName":"a"})",
         me.idToken, 400},
        {"a record with a member more", "PUT", Mine(),
         R"({"id":"","rank":0,"displayName":"a","score":1,"coins":5})", me.idToken, 400},
        {"a record with an id", "PUT", Mine(), R"({"id":"x","rank":0,"displayName":"a","score":1})",
         me.idToken, 400},
        {"a record with a rank", "PUT", Mine(), R"({"id":"","rank":1,"displayName":"a","score":1})",
         me.idToken, 400},
        {"a name that is a number", "PUT", Mine(),
         R"({"id":"","rank":0,"displayName":5,"score":1})", me.idToken, 400},
        {"a name of 33 characters", "PUT", Mine(), Entry(std::string(33, 'n'), 1), me.idToken, 400},
        {"a plain string as entry", "PUT", Mine(), "\"100\"", me.idToken, 400},
        {"a negative score", "PUT", Mine(), Entry("a", -1), me.idToken, 400},
        {"a score past 2,147,483,647", "PUT", Mine(), Entry("a", 2147483648LL), me.idToken, 400},
        {"a fractional score", "PUT", Mine(), R"({"id":"","rank":0,"displayName":"a","score":1.5})",
         me.idToken, 400},
        {"a score as text", "PUT", Mine(), R"({"id":"","rank":0,"displayName":"a","score":"9"})",
         me.idToken, 400},
        {"next week", "PUT", Mine("01-10-2027"), Entry("a", 1), me.idToken, 401},
        {"two weeks ago", "PUT", Mine("12-20-2026"), Entry("a", 1), me.idToken, 401},
        {"a week that is not a Sunday's key", "PUT", Mine("2027-01-03"), Entry("a", 1), me.idToken,
         401},
        {"a forged token", "PUT", "/users/" + me.uid + ".json", "1", Forged(), 401},
        {"a token of another server", "PUT", "/users/" + me.uid + ".json", "1", SignedElsewhere(),
         401},
        {"an expired token", "PUT", "/users/" + me.uid + ".json", "1", Expired(), 401},
        {"no token", "PUT", "/users/" + me.uid + ".json", "1", "", 401},
        {"a token that is no token", "PUT", "/users/" + me.uid + ".json", "1", "v1.e30.", 401},
        {"a key with a dollar", "PUT", "/users/" + me.uid + "/a$b.json", "1", me.idToken, 400},
        {"a key with a hash", "PUT", "/users/" + me.uid + "/a%23b.json", "1", me.idToken, 400},
        {"a key with brackets", "PUT", "/users/" + me.uid + "/a%5Bb%5D.json", "1", me.idToken, 400},
        {"a key with a dot", "PUT", "/users/" + me.uid + "/a.b.json", "1", me.idToken, 400},
        {"a key with a control character", "PUT", "/users/" + me.uid + "/a%01b.json", "1",
         me.idToken, 400},
        {"a key of 257 bytes", "PUT", "/users/" + me.uid + "/" + longKey + ".json", "1", me.idToken,
         400},
        {"a bad key inside the body", "PUT", "/users/" + me.uid + ".json", R"({"a.b":1})",
         me.idToken, 400},
        {"a body that is not JSON", "PUT", "/users/" + me.uid + ".json", "{nope", me.idToken, 400},
        {"an oversized body", "PUT", "/users/" + me.uid + ".json", big, me.idToken, 413},
        {"33 levels deep", "PUT", "/users/" + me.uid + ".json", deep, me.idToken, 400},
        {"a hostile nesting", "PUT", "/users/" + me.uid + ".json", hostile, me.idToken, 400},
    };
    // Taken once before the loop, so a change made by any row shows up in that row and in the ones
    // after it.
    const auto before = Tree();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Only PUT is told apart here; a row with any other method is sent as a DELETE.
        const auto answer =
            row.method == "PUT" ? Put(row.path, row.body, row.token) : Delete(row.path, row.token);
        // The result is empty when no response came, and it must not be dereferenced then.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, row.status) << answer->body;
        // With false as the last argument a body that is not JSON gives a discarded value instead
        // of an exception, and the check below reports it.
        const auto body = nlohmann::json::parse(answer->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error")) << answer->body;
        EXPECT_EQ(Tree(), before);
    }
}

// The counterpart of the refused rows: one step inside a limit is accepted, such as 2,147,483,647
// against 2,147,483,648, 32 keys against 33, and a key of 256 bytes against 257.
TEST_F(ServerRules, TheBoundsThemselvesAreAccepted) {
    std::string deep = "1";
    for (int i = 0; i < 29; ++i)
        deep = "{\"k\":" + deep + "}";  // 29 levels under users/<uid>/d: 32 keys in all
    // Each of these characters takes three bytes in UTF-8. The name passes with 96 bytes, so the
    // limit of 32 counts characters.
    std::string cjkName;
    for (int i = 0; i < 32; ++i)
        cjkName += "빵";
    struct Row {
        const char* why;
        std::string path;
        std::string body;
    };
    // The rows for the running week overwrite one entry; those under /users add up in the user's
    // node, so together they must stay within its size bound.
    const Row rows[] = {
        {"score 0", Mine(), Entry("a", 0)},
        {"score 2,147,483,647", Mine(), Entry("a", 2147483647LL)},
        {"a name of 32 characters, 96 bytes", Mine(), Entry(cjkName, 5)},
        {"an empty name", Mine(), Entry("", 5)},
        {"last week", Mine("12-27-2026"), Entry("a", 5)},
        {"32 levels deep", "/users/" + me.uid + "/d.json", deep},
        {"a plain string value", "/users/" + me.uid + "/s.json", "\"text\""},
        {"a key of 256 bytes", "/users/" + me.uid + "/" + std::string(256, 'k') + ".json", "1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const auto answer = Put(row.path, row.body, me.idToken);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200) << answer->body;
        // The PUT answers what it stored, so this also shows that the value was taken unchanged.
        EXPECT_EQ(nlohmann::json::parse(answer->body), nlohmann::json::parse(row.body));
    }
}

// A week begins at each player's own midnight: near the turn of the week the server takes
// the keys current anywhere from UTC-12 to UTC+14, and the week before each.
TEST_F(ServerRules, TheWeekIsCurrentSomewhereFromUtcMinus12ToPlus14) {
    struct Row {
        const char* utc;
        const char* week;
        int status;
    };
    // A new week opens when it is Sunday at UTC+14, that is Saturday 10:00 UTC. A week closes when
    // the one after it has ended at UTC-12, that is Sunday 12:00 UTC: until then 01-03-2027 is
    // still current there, and 12-27-2026 is the week before it.
    const Row rows[] = {
        {"2027-01-09 09:59:59", "01-10-2027", 401},  // Saturday: Sunday nowhere yet
        {"2027-01-09 10:00:00", "01-10-2027", 200},  // Sunday 00:00 at UTC+14
        {"2027-01-10 11:59:59", "12-27-2026", 200},  // still Saturday at UTC-12: its last week
        {"2027-01-10 12:00:00", "12-27-2026", 401},  // Sunday everywhere
        {"2027-01-10 12:00:00", "01-03-2027", 200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.utc) + " " + row.week);
        // Each row needs a server whose clock starts at its own moment. The data folder stays, so
        // the user signed up in SetUp is still known.
        client.reset();
        server.reset();
        Start(row.utc);
        // The token from SetUp was issued on 5 January. A new one, issued at the row's time, keeps
        // its age from being the reason for a 401.
        const auto token = server->signer().Issue(me.uid, *cloudserver::ServerClock::Parse(row.utc),
                                                  std::chrono::hours(1));
        const auto answer = Put(Mine(row.week), Entry("a", 5), token);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, row.status) << answer->body;
    }
}

TEST_F(ServerRules, ReadsArePublicForRankingsAndPrivateForUsers) {
    struct Row {
        const char* why;
        std::string path;
        std::string token;
        int status;
    };
    // A ranking week needs no token, but a token that is sent must be valid: the forged one gets
    // 401 where none at all gets 200. The running week's hall of fame is open to read and answers
    // 404 only because it does not exist yet.
    const Row rows[] = {
        {"a week without a token", "/ranking/" + std::string(WEEK) + ".json", "", 200},
        {"a week with a token", "/ranking/" + std::string(WEEK) + ".json", me.idToken, 200},
        {"past weeks", "/last_ranking.json", "", 200},
        {"one past week", "/last_ranking/12-27-2026.json", "", 200},
        {"the running week's hall of fame", "/last_ranking/" + std::string(WEEK) + ".json", "",
         404},
        {"the own node", "/users/" + me.uid + ".json", me.idToken, 200},
        {"the configuration signed in", "/config.json", me.idToken, 200},
        {"the configuration signed out", "/config.json", "", 401},
        {"another user's node", "/users/" + other.uid + ".json", me.idToken, 401},
        {"a user node signed out", "/users/" + other.uid + ".json", "", 401},
        {"all users", "/users.json", me.idToken, 401},
        {"the root", "/.json", me.idToken, 401},
        {"all weeks at once", "/ranking.json", "", 401},
        {"a week with a forged token", "/ranking/" + std::string(WEEK) + ".json", Forged(), 401},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const auto answer = Get(row.path, row.token);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, row.status) << answer->body;
    }
}

TEST_F(ServerRules, AUsersNodeStaysWithinItsBoundOverManyWrites) {
    // Each value is 30,002 bytes with its quotes, well below the size at which a single body is
    // refused. Two make 60,004 and pass, a third would make 90,006, so the 413 comes from the sum
    // in the node.
    const std::string chunk = "\"" + std::string(30000, 'x') + "\"";
    EXPECT_EQ(Put("/users/" + me.uid + "/a.json", chunk, me.idToken)->status, 200);
    EXPECT_EQ(Put("/users/" + me.uid + "/b.json", chunk, me.idToken)->status, 200);
    // Taken after the two accepted writes, so it shows that the refused third leaves both of them
    // in place.
    const auto before = Tree();
    const auto answer = Put("/users/" + me.uid + "/c.json", chunk, me.idToken);
    EXPECT_EQ(answer->status, 413) << answer->body;
    EXPECT_EQ(Tree(), before);
    // Replacing a value counts the new size, not both.
    EXPECT_EQ(Put("/users/" + me.uid + "/b.json", chunk, me.idToken)->status, 200);
}

}  // namespace
}  // namespace cloudtest
