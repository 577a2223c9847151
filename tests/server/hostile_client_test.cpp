/*
 * Puts a running server under two kinds of abuse: a table of single bad requests, and a
 * byte-at-a-time client together with a flood of sign-ups. The fixture supplies two players and
 * some stored data; each test takes a snapshot of the tree and compares later states with it.
 * Between the bad requests and during the flood, an ordinary read must still be answered within
 * the latency bound. The bad requests go through raw sockets, which send the bytes exactly as
 * built here.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "raw_client.h"
#include "server/lib/token_signer.h"
#include "server_fixture.h"

namespace cloudtest {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Steady = std::chrono::steady_clock;

constexpr const char* SECRET = "a-test-secret-of-enough-length";
// How long a well-behaved client may wait while others attack; generous for two loaded cores.
constexpr auto LATENCY_BOUND = seconds(2);

// The target goes out as given, so escapes such as %2E reach the server undecoded. Content-Length
// is the body's size in bytes, which holds for invalid UTF-8 too. "Connection: close" asks the
// server to hang up after its answer, and the table test reads until that close.
std::string RawRequest(const std::string& method, const std::string& target,
                       const std::string& body) {
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// A server with two players, one of whom has a node and a ranking entry to lose, and a
// request deadline short enough for a slow client to meet it within the test.
class HostileClients : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // Settings are written before Start so that the server comes up with them. Two sign-ups a
        // minute is exactly what the two players below use, and the flood test relies on none
        // being left; another SignUp here would go past the bound.
        WriteSettings(
            {{"token_secret", SECRET}, {"request_seconds", 2}, {"signups_per_minute", 2}});
        Start();
        me = SignUp();
        other = SignUp();
        // These two writes give the snapshots something to lose, and the ranking entry is what
        // ExpectServedInTime reads.
        ASSERT_EQ(Put("/users/" + other.uid + "/n.json", "1", other.idToken)->status, 200);
        ASSERT_EQ(Put(RankingOf(other), Entry("other", 50), other.idToken)->status, 200);
    }

    std::string RankingOf(const User& user) const {
        return "/ranking/" + std::string(WEEK) + "/" + user.uid + ".json";
    }
    std::string Mine(const std::string& rest) const { return "/users/" + me.uid + rest; }

    // A well-behaved read, timed.
    void ExpectServedInTime() {
        // The read passes no token. Its failures are non-fatal, so a caller's loop goes on and a
        // running thread still gets joined; the early return keeps a missing answer from being
        // dereferenced.
        const auto start = Steady::now();
        const auto answer = Get(RankingOf(other));
        const auto took = Steady::now() - start;
        if (!answer) {
            ADD_FAILURE() << "no answer";
            return;
        }
        EXPECT_EQ(answer->status, 200);
        EXPECT_LT(took, LATENCY_BOUND);
    }

    User me, other;
};

// Wraps inner in depth levels: '[' with depth 3 gives [[[1]]], and '{' with depth 2 gives
// {"a":{"a":1}}. It is built as plain text, so depth 10000 costs just 20,001 bytes and no
// recursion.
std::string Nested(char open, char close, int depth, const std::string& inner = "1") {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open == '{' ? "{\"a\":" : std::string(1, open);
    text += inner;
    return text + std::string(static_cast<std::size_t>(depth), close);
}

// Every request a hostile client might send on its own: each is refused with its status,
// the tree is as it was, and a well-behaved client is served right after.
TEST_F(HostileClients, EachHostileRequestIsRefusedAndStoresNothing) {
    const cloudserver::TokenSigner signer(SECRET);
    const auto now = *cloudserver::ServerClock::Parse("2027-01-05 12:00:00");
    // Issued at 10:00 for one hour, it ended at 11:00, an hour before now. It carries the server's
    // own secret, so its age is the reason to refuse it.
    const auto expired = signer.Issue(me.uid, now - std::chrono::hours(2), std::chrono::hours(1));
    // The user and the times are good here; the secret alone is wrong.
    const auto forged = cloudserver::TokenSigner("another-secret-of-enough-length")
                            .Issue(me.uid, now, std::chrono::hours(1));
    auto tampered = me.idToken;
    // Picks a letter that differs from the present one, so the token is changed whatever it ended
    // in.
    tampered.back() = tampered.back() == 'A' ? 'B' : 'A';
    const auto auth = "?auth=" + me.idToken;
    const auto query = "/ranking/" + std::string(WEEK) + ".json?auth=" + me.idToken + "&";
    // Forty keys of one letter each, so the path is too deep while each key on its own is short.
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "/a";
    const auto entry = [](const std::string& name) {
        return R"({"id":"","rank":0,"displayName":")" + name + R"(","score":5})";
    };
    // The text in why is shown in the trace when a row fails; the rest is the request and the
    // status it must get.
    struct Row {
        const char* why;
        std::string method, target, body;
        int status;
    };
    // Missing or bad tokens and nodes the player does not own expect 401, malformed paths, bodies
    // and queries 400, the oversized body 413 and the unsupported method 405. The encoded-slash
    // row expects 401 because the path lies outside the player's own node, whether %2F is read as
    // a separator or as part of a key. The oversized body is 65 * 1024 characters and two quotes,
    // 66,562 bytes. A new row needs a request that breaks one rule only, or its status may come
    // from another check.
    const Row rows[] = {
        {"a token signed with another secret", "PUT", Mine("/n.json?auth=" + forged), "1", 401},
        {"a token with its signature changed", "PUT", Mine("/n.json?auth=" + tampered), "1", 401},
        {"an expired token", "PUT", Mine("/n.json?auth=" + expired), "1", 401},
        {"no token", "PUT", Mine("/n.json"), "1", 401},
        {"a token that is no token", "PUT", Mine("/n.json?auth=v1.e30.e30"), "1", 401},
        {"another user's node", "PUT", "/users/" + other.uid + "/n.json" + auth, "2", 401},
        {"removing another user's node", "DELETE", "/users/" + other.uid + ".json" + auth, "", 401},
        {"reading another user's node", "GET", "/users/" + other.uid + ".json" + auth, "", 401},
        {"another user's ranking entry", "PUT", RankingOf(other) + auth, entry("x"), 401},
        {"the root", "PUT", "/.json" + auth, "{}", 401},
        {"a path climbing with ..", "PUT", Mine("/../" + other.uid + "/n.json" + auth), "2", 400},
        {"a path climbing with encoded ..", "PUT", Mine("/%2E%2E/" + other.uid + "/n.json" + auth),
         "2", 400},
        {"an encoded slash into another node", "PUT", "/users%2F" + other.uid + "%2Fn.json" + auth,
         "2", 401},
        {"a key with $", "PUT", Mine("/a$b.json" + auth), "1", 400},
        {"a key with an encoded #", "PUT", Mine("/a%23b.json" + auth), "1", 400},
        {"a key with an encoded [", "PUT", Mine("/a%5Bb.json" + auth), "1", 400},
        {"a key with an encoded NUL", "PUT", Mine("/a%00b.json" + auth), "1", 400},
        {"a key past its length", "PUT", Mine("/" + std::string(300, 'k') + ".json" + auth), "1",
         400},
        {"a path past its depth", "PUT", Mine(deep + ".json" + auth), "1", 400},
        {"a body past its size", "PUT", Mine("/n.json" + auth),
         "\"" + std::string(65 * 1024, 'x') + "\"", 413},
        {"arrays nested past the depth", "PUT", Mine("/n.json" + auth), Nested('[', ']', 10000),
         400},
        {"objects nested past the depth", "PUT", Mine("/n.json" + auth), Nested('{', '}', 40), 400},
        {"a body that is no JSON", "PUT", Mine("/n.json" + auth), "{\"a\":", 400},
        {"a body key with a bad character", "PUT", Mine("/n.json" + auth), R"({"a.b":1})", 400},
        {"a stray byte in a body string", "PUT", Mine("/n.json" + auth), "\"a\xff\"", 400},
        {"an overlong slash in a body string", "PUT", Mine("/n.json" + auth), "\"\xc0\xaf\"", 400},
        {"a raw surrogate in a body string", "PUT", Mine("/n.json" + auth), "\"\xed\xa0\x80\"",
         400},
        {"an escaped lone surrogate", "PUT", Mine("/n.json" + auth), R"("\ud800")", 400},
        {"a truncated sequence in a body key", "PUT", Mine("/n.json" + auth), "{\"\xe2\x82\":1}",
         400},
        {"a stray byte in a path key", "PUT", Mine("/%FF.json" + auth), "1", 400},
        {"a raw surrogate in a path key", "PUT", Mine("/%ED%A0%80.json" + auth), "1", 400},
        {"a stray byte in a ranking name", "PUT", RankingOf(me) + auth, entry("a\xff"), 400},
        {"a query by $key", "GET", query + "orderBy=%22%24key%22&limitToLast=3", "", 400},
        {"a query by $value", "GET", query + "orderBy=%22%24value%22&limitToLast=3", "", 400},
        {"a query by another child", "GET", query + "orderBy=%22displayName%22&limitToLast=3", "",
         400},
        {"a query by an unquoted key", "GET", query + "orderBy=score&limitToLast=3", "", 400},
        {"a query by a path", "GET", query + "orderBy=%22a%2Fscore%22&limitToLast=3", "", 400},
        {"a query with equalTo", "GET", query + "orderBy=%22score%22&equalTo=5", "", 400},
        {"a query with a negative limit", "GET", query + "orderBy=%22score%22&limitToLast=-1", "",
         400},
        {"a query past its limit", "GET", query + "orderBy=%22score%22&limitToFirst=100000", "",
         400},
        {"SQL in an order key", "GET",
         query + "orderBy=%22score%27)%3B%20DROP%20TABLE%20nodes%3B--%22&limitToLast=3", "", 400},
        {"SQL in another user's key", "PUT",
         "/users/" + other.uid + "/x'%20OR%20'1'%3D'1.json" + auth, "1", 401},
        {"SQL in a ranking name with a bad score", "PUT", RankingOf(me) + auth,
         R"({"id":"","rank":0,"displayName":"'); DELETE FROM nodes;--","score":-1})", 400},
        {"a method the database does not take", "POST", Mine("/n.json" + auth), "1", 405},
    };
    // Taken after SetUp stored its data, so a removed or changed node shows up as well as an added
    // one.
    const auto before = Tree();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Each row gets a new connection, since every request asks for its connection to be
        // closed.
        RawClient socket(server->port());
        ASSERT_TRUE(socket.Send(RawRequest(row.method, row.target, row.body)));
        EXPECT_EQ(StatusOf(socket.ReadToClose(seconds(5))), row.status);
        EXPECT_EQ(Tree(), before);
        ExpectServedInTime();
    }
    // SQL text is only text: stored as written, read back as written, nothing else touched.
    const nlohmann::json sql = {{"x'; DROP TABLE nodes; --", "') OR 1=1; DELETE FROM nodes;--"}};
    ASSERT_EQ(Put(Mine("/sql.json"), sql.dump(), me.idToken)->status, 200);
    EXPECT_EQ(nlohmann::json::parse(Get(Mine("/sql.json"), me.idToken)->body), sql);
    // The player's own node now holds the SQL text, so the whole tree no longer equals the
    // snapshot and the other player's part is compared alone. That part exists in the const
    // snapshot because SetUp wrote it.
    EXPECT_EQ(Tree()["users"][other.uid], before["users"][other.uid]);
}

// A client trickling one byte a second and a flood of sign-ups at once: the slow client is
// cut off at the deadline, the flood is refused past its bound, nothing is stored, and a
// well-behaved client is served in time throughout.
TEST_F(HostileClients, ASlowClientAndASignupFloodLeaveOthersServed) {
    const auto before = Tree();
    std::atomic<bool> stop{false};
    // Each flood answer raises exactly one counter. The local other hides the fixture's player of
    // that name in this test body, while ExpectServedInTime still uses the player.
    std::atomic<int> refused{0}, accepted{0}, other{0};
    std::thread flood([&] {
        httplib::Client flooder("127.0.0.1", server->port());
        flooder.set_read_timeout(5);
        while (!stop) {
            const auto answer = flooder.Post("/auth/v1/signup", "{}", "application/json");
            // A request with no answer becomes status 0 and lands in other, so a dropped
            // connection fails the test at the end.
            const int status = answer ? answer->status : 0;
            (status == 429 ? refused : status == 200 ? accepted : other)++;
        }
    });
    // The token and the request are both good, so the pace alone can get it cut off. If it did go
    // through, it would store n and the last tree comparison would fail.
    const std::string request = RawRequest("PUT", Mine("/n.json?auth=" + me.idToken), "1");
    RawClient slow(server->port());
    const auto start = Steady::now();
    std::size_t sent = 0;
    bool cutOff = false;
    // Bounded: the whole request would take minutes at this pace; the deadline is 2 s.
    while (!cutOff && sent < request.size() && Steady::now() - start < seconds(4)) {
        // Byte k is due k seconds after the start: the first at once, the second after one second,
        // so about four go out before the loop's time limit.
        if (Steady::now() - start >= seconds(static_cast<long>(sent))) {
            // A failed send shows that the connection is gone. The byte is counted even then.
            cutOff = !slow.Send(request.substr(sent, 1));
            ++sent;
        }
        // An answer before the request is complete also counts as cut off. The left side comes
        // first so that a failed send is not overwritten.
        cutOff = cutOff || slow.Answered();
        ExpectServedInTime();
        std::this_thread::sleep_for(milliseconds(100));
    }
    // The thread uses this function's locals and must be joined before they go; the counters are
    // final only after that.
    stop = true;
    flood.join();
    EXPECT_TRUE(cutOff) << "still open after " << sent << " bytes";
    EXPECT_LT(sent, request.size());
    EXPECT_EQ(accepted.load(), 0) << "the two players took the minute's sign-ups";
    // Shows that the flood really reached the bound, as zero accepted sign-ups would also fit a
    // flood that never ran.
    EXPECT_GT(refused.load(), 0);
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(Tree(), before);
}

}  // namespace
}  // namespace cloudtest
