/*
 * Checks how the server protects itself from too many, too large and too slow requests, and how it
 * logs refusals. The rate limiter and the write meter are tested alone with made-up time points,
 * so those tests never sleep. The others start a real server through the fixture, with settings
 * written before the start, and drive it with ordinary clients or with raw sockets for requests a
 * normal client would not send. After a refused request they compare or read the stored data to
 * see that nothing was written.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "raw_client.h"
#include "server/lib/rate_limiter.h"
#include "server/lib/write_meter.h"
#include "server_fixture.h"

namespace cloudtest {
namespace {

using std::chrono::seconds;
using Steady = std::chrono::steady_clock;

class ServerProtection : public ServerFixture {
protected:
    // The settings go to disk before the server starts, so that it starts with them in place.
    void StartWith(const nlohmann::json& settings) {
        WriteSettings(settings);
        Start();
    }
};

TEST(RateLimiter, AKeyGetsItsMinutesWorthAtOnceThenAnEvenTrickle) {
    const auto t0 = Steady::time_point() + std::chrono::hours(1);
    // Wait returns 0 when the act is allowed, and otherwise the seconds until a token is
    // available.
    struct Row {
        const char* why;
        std::int64_t perMinute;
        int spent;          // acts at t0
        seconds later;      // then one more act this long after t0
        std::int64_t wait;  // what that act is told
    };
    // A key begins with `perMinute` tokens and regains them evenly. At 2 a minute a token takes 30
    // s: with both spent at t0 the wait is 30, and 15 s later half a token is back, so 15 s
    // remain. A bound of 0 switches the limit off.
    const Row rows[] = {
        {"within the bound", 60, 59, seconds(0), 0},
        {"one past the bound waits for one token", 60, 60, seconds(0), 1},
        {"a token a second comes back", 60, 60, seconds(1), 0},
        {"a slow bound waits longer", 2, 2, seconds(0), 30},
        {"half the wait is not enough", 2, 2, seconds(15), 15},
        {"no bound", 0, 1000, seconds(0), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // A new limiter for each row, so that tokens spent in one row are not missing in the next.
        cloudserver::RateLimiter limiter(row.perMinute);
        for (int i = 0; i < row.spent; ++i)
            ASSERT_EQ(limiter.Wait("a", t0), 0) << "act " << i;
        EXPECT_EQ(limiter.Wait("a", t0 + row.later), row.wait);
        EXPECT_EQ(limiter.Wait("b", t0 + row.later), 0) << "another key has its own bucket";
    }
}

// The rate is the sum of the ten whole seconds before the running one, divided by ten even when
// fewer have passed. With 30 writes in second 0 and 20 in second 1, it is 30/10 = 3 during second
// 1 and 50/10 = 5 during second 2. In second 11 the window covers seconds 1 to 10, which leaves
// 20/10 = 2.
TEST(WriteMeter, TheRateIsOverTheLastWholeSeconds) {
    const auto t0 = Steady::time_point() + std::chrono::hours(1);
    cloudserver::WriteMeter meter;
    for (int i = 0; i < 30; ++i)
        meter.Count(t0);
    for (int i = 0; i < 20; ++i)
        meter.Count(t0 + seconds(1));
    EXPECT_EQ(meter.Total(), 50);
    EXPECT_DOUBLE_EQ(meter.PerSecond(t0 + seconds(1)), 3.0) << "the running second is left out";
    EXPECT_DOUBLE_EQ(meter.PerSecond(t0 + seconds(2)), 5.0);
    EXPECT_DOUBLE_EQ(meter.PerSecond(t0 + seconds(11)), 2.0) << "the first second has left";
    EXPECT_DOUBLE_EQ(meter.PerSecond(t0 + seconds(60)), 0.0);
    // One write after a long pause must give 1/10 of a write per second; an old count left in the
    // slot would push the rate higher.
    meter.Count(t0 + seconds(60));
    EXPECT_DOUBLE_EQ(meter.PerSecond(t0 + seconds(61)), 0.1) << "a reused slot starts afresh";
}

// Past each bound the next act answers 429 with a Retry-After hint, and stores nothing.
TEST_F(ServerProtection, RateLimitsAnswer429WithARetryHintAndStoreNothing) {
    struct Row {
        const char* why;
        nlohmann::json settings;
        int allowed;
        // Act number `i`; answers the HTTP result.
        std::function<httplib::Result(int i)> act;
    };
    // The rows below capture this vector by reference and index it when an act runs, so they see
    // the users signed up for the current row.
    std::vector<User> users;
    // The node name depends on `i`, so a wrongly accepted extra write would add a new node and
    // show up in the comparison of trees.
    const auto ownWrite = [&](const User& user, int i) {
        return Put("/users/" + user.uid + "/n" + std::to_string(i) + ".json", "1", user.idToken);
    };
    const Row rows[] = {
        {"writes by one user",
         {{"writes_per_minute_per_user", 3}},
         3,
         [&](int i) { return ownWrite(users[0], i); }},
        {"writes from one address by many users",
         {{"writes_per_minute_per_address", 4}},
         4,
         [&](int i) { return ownWrite(users[static_cast<std::size_t>(i)], i); }},
        {"sign-ups from one address",
         {{"signups_per_minute", 2}},
         0,  // the row's own users took them
         [&](int) { return client->Post("/auth/v1/signup", "{}", "application/json"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // The old server is dropped before its folder is deleted. A new server on an empty folder
        // starts the row with unspent bounds and no accounts.
        client.reset();
        server.reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        StartWith(row.settings);
        users.clear();
        // Two sign-ups are as many as the last row's bound permits, so a third here would be
        // refused.
        for (int i = 0; i < 2; ++i)
            users.push_back(SignUp());
        // The address row uses indexes 0 to 4, four allowed acts and the refused one, so the list
        // is padded with copies of the second user.
        while (users.size() < 5)
            users.push_back(users.back());
        for (int i = 0; i < row.allowed; ++i)
            ASSERT_EQ(row.act(i)->status, 200) << "act " << i;
        const auto stored = Tree();
        // The index equals the number of allowed acts, so this is the first act past the bound.
        // Tokens trickle back, every 20 s at 3 a minute, so the row has to get here sooner than
        // that.
        const auto refused = row.act(row.allowed);
        ASSERT_EQ(refused->status, 429) << refused->body;
        EXPECT_NE(refused->body.find("error"), std::string::npos);
        // atoi gives 0 for an absent or non-numeric header, so the lower bound of 1 also catches a
        // missing hint.
        const auto hint = std::atoi(refused->get_header_value("Retry-After").c_str());
        EXPECT_GE(hint, 1);
        EXPECT_LE(hint, 60);
        EXPECT_EQ(Tree(), stored) << "the refused act stored nothing";
    }
}

// Requests too large in any part are refused or cut off, nothing is stored, and the server
// goes on answering.
TEST_F(ServerProtection, OversizedRequestsAreRefusedAndTheServerGoesOn) {
    Start();
    const auto me = SignUp();
    const std::string node = "/users/" + me.uid + "/n.json?auth=" + me.idToken;
    // Builds a well-formed request whose length header matches its body, with the token in the
    // target, so that size is the one thing wrong with it. "Connection: close" lets the reader
    // wait for the end of the connection.
    const auto put = [&](const std::string& target, const std::string& headers,
                         const std::string& body) {
        return "PUT " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + headers +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    // Each line is short, at most 76 bytes, but 400 of them come to about 30 KB, so this row tests
    // the headers as a whole rather than one long line.
    std::string manyHeaders;
    for (int i = 0; i < 400; ++i)
        manyHeaders += "X-Filler-" + std::to_string(i) + ": " + std::string(60, 'f') + "\r\n";
    struct Row {
        const char* why;
        std::string request;
        // A server that closes while the client is still sending can cause a reset that discards
        // its answer, which is why 0 is accepted in most rows.
        std::vector<int> statuses;  // any of these; 0 is a close without an answer
    };
    const Row rows[] = {
        {"a header line past its bound",
         put(node, "X-Long: " + std::string(9000, 'h') + "\r\n", "1"),
         {400, 431, 0}},
        {"headers without end", put(node, manyHeaders, "1"), {400, 431, 0}},
        {"a target past its bound", put(node + "&x=" + std::string(9000, 'q'), "", "1"), {414}},
        {"a body past its bound", put(node, "", std::string(65 * 1024, '1')), {413, 0}},
        {"a body longer than it said",
         "PUT " + node + " HTTP/1.1\r\nHost: x\r\nContent-Length: 999999999\r\n\r\n1",
         {413, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        RawClient raw(server->port());
        ASSERT_TRUE(raw.connected());
        raw.Send(row.request);
        const auto status = StatusOf(raw.ReadToClose(seconds(5)));
        EXPECT_NE(std::find(row.statuses.begin(), row.statuses.end(), status), row.statuses.end())
            << "answered " << status;
        // "null" is the answer for a node that holds nothing. The read also shows, after each row,
        // that the server still serves a normal client.
        EXPECT_EQ(Get("/users/" + me.uid + ".json", me.idToken)->body, "null");
    }
    // The same node with a small body is accepted, so the refusals above were not due to the user
    // or the path.
    EXPECT_EQ(Put("/users/" + me.uid + "/n.json", "2", me.idToken)->status, 200);
}

// A client trickling its request is cut off at the request deadline, storing nothing, while
// other clients are answered meanwhile.
TEST_F(ServerProtection, ASlowClientIsCutOffWhileOthersAreServed) {
    StartWith({{"request_seconds", 1}});
    const auto me = SignUp();
    const std::string request = "PUT /users/" + me.uid + "/n.json?auth=" + me.idToken +
                                " HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\n1";
    // One byte every 200 ms keeps the connection active, so a timeout on silence alone would not
    // end it; the deadline for the whole request has to, after roughly five bytes.
    RawClient slow(server->port());
    ASSERT_TRUE(slow.connected());
    const auto start = Steady::now();
    std::size_t sent = 0;
    bool cutOff = false;
    // Bounded: the whole request would take 20 s at this pace.
    while (sent < request.size() && Steady::now() - start < seconds(5)) {
        // A cut-off shows either as a failed send or as an early answer. The byte of that round is
        // not counted in `sent`.
        if (!slow.Send(request.substr(sent, 1)) || slow.Answered()) {
            cutOff = true;
            break;
        }
        ++sent;
        const auto other = Get("/users/" + me.uid + ".json", me.idToken);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->status, 200);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(cutOff) << "still open after " << sent << " bytes";
    EXPECT_LT(sent, request.size());
    EXPECT_EQ(Get("/users/" + me.uid + ".json", me.idToken)->body, "null");
}

// A burst of refusals makes one line per client and status in an interval, the next line
// counts the ones left out, and no line carries a token.
TEST_F(ServerProtection, RefusalsAreLoggedOncePerClientAndIntervalWithoutTokens) {
    // Guards `lines`, which the log callback fills while the test reads it.
    std::mutex mutex;
    std::vector<std::string> lines;
    log = [&](cloudserver::ServerLogLevel, std::string_view line) {
        std::lock_guard lock(mutex);
        if (line.find("refused") != std::string_view::npos)
            lines.emplace_back(line);
    };
    // Short enough for the test to pass into the next interval with a sleep of 1.1 s.
    refusalLogInterval = seconds(1);
    Start();
    const auto me = SignUp();
    const auto other = SignUp();
    // One round makes two refusals: 401 for writing to another user's node and 400 for the "$" in
    // a key. The final read must succeed, so the refusals have not shut the client out.
    const auto refuse = [&](int times) {
        for (int i = 0; i < times; ++i) {
            EXPECT_EQ(Put("/users/" + other.uid + ".json", "1", me.idToken)->status, 401);
            EXPECT_EQ(Get("/bad$key.json", me.idToken)->status, 400);
        }
        EXPECT_EQ(Get("/users/" + me.uid + ".json", me.idToken)->status, 200);
    };
    const auto snapshot = [&]() {
        std::lock_guard lock(mutex);
        return lines;
    };
    // The line of a connection's last request may be written after the next one is answered.
    const auto settled = [&](std::size_t count) {
        for (int i = 0; i < 100 && snapshot().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return snapshot();
    };
    const auto count = [](const std::vector<std::string>& some, const std::string& text) {
        return std::count_if(some.begin(), some.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    // Ten refusals must give two lines, one for each status, with four of each left out and
    // counted for later.
    refuse(5);
    const auto first = settled(2);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(count(first, "refused 401 to 127.0.0.1"), 1) << "the client is named";
    EXPECT_EQ(count(first, "refused 400 to 127.0.0.1"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    refuse(1);
    const auto all = settled(4);
    ASSERT_EQ(all.size(), 4u);
    const std::vector<std::string> second(all.begin() + 2, all.end());
    // Five refusals of each status less the one logged makes 4, reported in the first line of the
    // next interval for that status.
    EXPECT_EQ(count(second, "(4 more since the last line)"), 2) << second[0] << "\n" << second[1];
    for (const auto& line : all) {
        EXPECT_EQ(line.find(me.idToken), std::string::npos) << line;
        // Looking for the parameter name as well catches a line that carries the query with just
        // part of a token.
        EXPECT_EQ(line.find("auth="), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace cloudtest
