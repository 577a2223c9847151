/*
 * Drives the cloud client through its public calls against three kinds of peer: the embedded
 * backend, a real server in this process, and sockets that refuse or never answer. The usual path
 * is to configure and check the client, sign in, then start a request whose callback fills a
 * Handoff on which the test waits. The cases cover who the user is, what reads and writes return,
 * how failures and shutdown are reported, and how the message stream recovers.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "cloud_fixture.h"
#include "server/lib/operator_commands.h"

namespace platform::cloudtest {
namespace {

using Clock = std::chrono::steady_clock;

TEST_F(CloudClientFixture, AFreshFolderSignsUpAndASecondStartIsTheSameUser) {
    EXPECT_FALSE(CloudClient::CurrentUserId()) << "before any configuration, nobody";
    ASSERT_TRUE(Connect(Settings(CloudSettings::Mode::Embedded)));
    EXPECT_FALSE(CloudClient::CurrentUserId()) << "a fresh folder has no user";
    // rfind with start position 0 can match at the front alone, so this is a prefix test; the port
    // is left open.
    EXPECT_EQ(CloudClient::RootUrl().rfind("http://127.0.0.1:", 0), 0u) << CloudClient::RootUrl();
    const auto first = SignIn();
    ASSERT_TRUE(first);
    EXPECT_EQ(CloudClient::CurrentUserId(), first);

    const auto file = dir / "data" / "cloud_user.json";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Read and write for the owner, nothing for group or others, because the file identifies the
    // user.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_EQ(text.str().find("idToken"), std::string::npos) << "the id token is never written";
    EXPECT_NE(text.str().find(*first), std::string::npos);

    // Reset drops what the client holds in memory, so the user seen after Configure must come from
    // the file. The sign-in further down then has to reuse that user instead of making another.
    CloudClient::Reset();
    CloudClient::Configure(Settings(CloudSettings::Mode::Embedded));
    EXPECT_EQ(CloudClient::CurrentUserId(), first) << "an earlier run's user, before any sign-in";
    ASSERT_TRUE(Connect(Settings(CloudSettings::Mode::Embedded)));
    EXPECT_EQ(SignIn(), first);
}

// Both connections share one client data folder, so the embedded user's file is present when the
// client turns to the server. The client must not offer that user there, and signing in has to
// yield a different id.
TEST_F(CloudClientFixture, AStoredUserOfAnotherBackendIsNotThisOnes) {
    StartServer();
    ASSERT_TRUE(Connect(Settings(CloudSettings::Mode::Embedded)));
    const auto embedded = SignIn();
    ASSERT_TRUE(embedded);
    CloudClient::Reset();
    ASSERT_TRUE(ConnectToServer());
    EXPECT_FALSE(CloudClient::CurrentUserId());
    const auto hosted = SignIn();
    ASSERT_TRUE(hosted);
    EXPECT_NE(hosted, embedded);
}

TEST_F(CloudClientFixture, NodeOperationsRoundTripThroughTheServer) {
    StartServer();
    ASSERT_TRUE(ConnectToServer());
    const auto uid = *SignIn();
    const std::string mine = "users/" + uid;
    EXPECT_TRUE(
        Write([&](auto done) { CloudClient::SetValue(mine + "/name", "빵집", done); }).completed());
    EXPECT_TRUE(Write([&](auto done) {
                    CloudClient::SetRawJson(mine + "/data", R"({"a":[1,2]})", done);
                }).completed());
    const auto node = Fetch([&](auto done) { CloudClient::Read(mine, done); });
    ASSERT_TRUE(node);
    EXPECT_EQ(node->key(), uid);
    // The name was written first but data comes first here: children are returned in key order,
    // and the text has no spaces.
    EXPECT_EQ(node->GetRawJsonValue(), R"({"data":{"a":[1,2]},"name":"빵집"})");
    EXPECT_TRUE(Write([&](auto done) { CloudClient::Remove(mine + "/name", done); }).completed());
    EXPECT_EQ(Fetch([&](auto done) { CloudClient::Read(mine + "/name", done); })->exists(), false);

    const std::string week = "ranking/01-03-2027/";
    EXPECT_TRUE(Write([&](auto done) {
                    CloudClient::SetRawJson(
                        week + uid, R"({"id":"","rank":0,"displayName":"me","score":42})", done);
                }).completed());
    // The query names the parent node and the child to order by; 300 is far above the single
    // entry, so the whole ranking comes back.
    const auto top =
        Fetch([&](auto done) { CloudClient::QueryLast("ranking/01-03-2027", "score", 300, done); });
    ASSERT_TRUE(top);
    ASSERT_EQ(top->children().size(), 1u);
    EXPECT_EQ(top->children()[0].key(), uid);
    EXPECT_EQ(top->children()[0].child("score")->value(), 42);
}

// A signed-in user writes and reads under somebody else's node. The server refuses both, and the
// client must report each refusal to the caller and count it.
TEST_F(CloudClientFixture, RefusedWritesFailAndAreCounted) {
    StartServer();
    ASSERT_TRUE(ConnectToServer());
    SignIn();
    const auto refused =
        Write([](auto done) { CloudClient::SetValue("users/someone-else", 1, done); });
    EXPECT_EQ(refused.status, CloudTask::Status::Faulted);
    ASSERT_EQ(refused.errors.size(), 1u);
    EXPECT_NE(refused.errors[0].message.find("401"), std::string::npos)
        << refused.errors[0].message;
    EXPECT_FALSE(Fetch([](auto done) { CloudClient::Read("users/someone-else", done); }));
    // The counters are read once nothing is in flight, otherwise pending might not be 0 yet.
    ASSERT_TRUE(CloudClient::WaitIdle(std::chrono::seconds(5)));
    const auto counts = CloudClient::Snapshot();
    EXPECT_EQ(counts["sent"], 4) << counts.dump();  // the check, the sign-in, the write, the read
    EXPECT_EQ(counts["failed"], 2) << counts.dump();
    EXPECT_EQ(counts["pending"], 0) << counts.dump();
}

// Moving the server's clock makes a token expire without the client noticing. The write must still
// complete, with the refresh hidden from the caller and seen only by the token listener.
TEST_F(CloudClientFixture, AnIdTokenTheServerHasExpiredIsRefreshedAndTheWriteGoesThrough) {
    StartServer();
    ASSERT_TRUE(ConnectToServer());
    const auto uid = *SignIn();
    std::atomic<int> changes{0};
    CloudClient::AddIdTokenListener([&changes](const std::string& event) {
        EXPECT_EQ(event.find("v1."), std::string::npos) << "never the token";
        ++changes;
    });
    // 2 * 3600 seconds take the server from 12:00 to 14:00.
    clockAhead = 2 * 3600;  // the server's clock runs past the token's hour
    EXPECT_TRUE(Write([&](auto done) {
                    CloudClient::SetValue("users/" + uid + "/x", 1, done);
                }).completed());
    // The listener was added after the sign-in, so the one change it counts is the refresh.
    EXPECT_EQ(changes.load(), 1);
}

// A port nothing listens on: refused at once.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The braces zero the port, which asks bind for a free one; getsockname then reads back which
    // it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A socket that takes connections into its backlog and never answers.
class SilentServer {
public:
    // There is no accept call: the kernel completes the connection from the backlog, so a client
    // connects normally and then waits for a reply that never comes. That exercises the total
    // timeout, not a connection error.
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 16);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    // The object owns the socket, so connections still waiting in the backlog end with it.
    ~SilentServer() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Runs the same sign-in and fetch against a refusing port and a silent server. Both must end in a
// network failure, whether the connection fails at once or the timeout has to cut it off.
TEST_F(CloudClientFixture, AnUnreachableOrSilentServerFailsEachRequestWithinItsBound) {
    const SilentServer silent;
    struct Row {
        const char* why;
        std::string url;
    };
    const Row rows[] = {
        {"nothing listens", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"},
        {"a server that never answers", silent.url()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        auto settings = Settings(CloudSettings::Mode::Remote, row.url);
        // 300 ms for a request against the 3 s allowed below leaves room for a slow machine, while
        // a client that ignored the timeout would still be caught.
        settings.totalTimeout = std::chrono::milliseconds(300);
        ASSERT_TRUE(Connect(settings)) << "the check does not go over the network";
        const auto start = Clock::now();
        // Both requests are started before either is waited for, so the time measured covers the
        // pair.
        Handoff<CloudTask> signIn;
        CloudClient::SignInAnonymously([&](const CloudTask& task, auto) { signIn.Set(task); });
        Handoff<HttpResponse> fetched;
        CloudClient::FetchUrl(row.url + "last_ranking.json",
                              [&](const HttpResponse& r) { fetched.Set(r); });
        const auto task = signIn.Wait();
        ASSERT_TRUE(task);
        EXPECT_EQ(task->status, CloudTask::Status::Faulted);
        ASSERT_FALSE(task->errors.empty());
        EXPECT_EQ(task->errors[0].authCode, CloudTask::AuthError::NetworkRequestFailed);
        ASSERT_TRUE(fetched.Wait());
        // Status 0 stands for no HTTP answer at all. Waiting again is fine, since a Handoff keeps
        // its value.
        EXPECT_EQ(fetched.Wait()->status, 0);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
        // The next row needs a client that has forgotten this row's address and timeout.
        CloudClient::Reset();
    }
}

TEST_F(CloudClientFixture, ShutdownCancelsARequestInFlightAtOnce) {
    const SilentServer silent;
    ASSERT_TRUE(Connect(Settings(CloudSettings::Mode::Remote, silent.url())));
    Handoff<HttpResponse> fetched;
    CloudClient::FetchUrl(silent.url() + "x", [&](const HttpResponse& r) { fetched.Set(r); });
    // Gives the request time to get under way, so that the shutdown meets it in flight and not
    // still queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = Clock::now();
    CloudClient::Shutdown();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    // The count is read without waiting, so the callback must have run before Shutdown returned.
    ASSERT_EQ(fetched.count(), 1) << "called back exactly once";
    EXPECT_TRUE(fetched.Wait()->canceled);
    Handoff<CloudTask> late;
    // A request made after the shutdown is still answered through its callback, so a caller is
    // never left waiting.
    CloudClient::SetValue("users/x", 1, [&](const CloudTask& task) { late.Set(task); });
    ASSERT_TRUE(late.Wait());
    EXPECT_EQ(late.Wait()->status, CloudTask::Status::Canceled) << "after the shutdown, at once";
}

// Preparing starts the embedded backend ahead of the check, which then answers with that one;
// it starts nothing for other backends or before the client is configured, and it is no
// request of the player's, so it counts none.
TEST_F(CloudClientFixture, PreparingStartsOnlyTheEmbeddedBackendAndTheCheckFindsIt) {
    struct Row {
        const char* name;
        CloudSettings::Mode mode;
        bool starts;
    };
    const Row rows[] = {{"embedded", CloudSettings::Mode::Embedded, true},
                        {"off", CloudSettings::Mode::Off, false},
                        {"hosted", CloudSettings::Mode::Remote, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The folder is the evidence that a backend started, so it is removed for each row, after
        // Reset has let go of the previous one.
        CloudClient::Reset();
        std::filesystem::remove_all(dir / "data" / "cloud");
        // Called before Configure, this must do nothing; the call after Configure is the one that
        // may start a backend.
        CloudClient::Prepare();
        CloudClient::Configure(Settings(row.mode, "http://127.0.0.1:9/"));
        CloudClient::Prepare();
        ASSERT_TRUE(CloudClient::WaitIdle(std::chrono::seconds(5)));
        EXPECT_EQ(std::filesystem::exists(dir / "data" / "cloud"), row.starts);
        EXPECT_EQ(CloudClient::Snapshot()["sent"], 0);
    }
    CloudClient::Reset();
    CloudClient::Configure(Settings(CloudSettings::Mode::Embedded));
    CloudClient::Prepare();
    Handoff<bool> checked;
    CloudClient::CheckDependencies([&checked](bool available) { checked.Set(available); });
    // Comparing with a filled optional tells apart three outcomes: true, false, and no answer in
    // time.
    ASSERT_EQ(checked.Wait(), std::optional<bool>(true));
    EXPECT_EQ(CloudClient::RootUrl().rfind("http://127.0.0.1:", 0), 0u) << CloudClient::RootUrl();
    EXPECT_TRUE(SignIn());
}

// With the cloud off, calls still answer: the check says false, sign-in gives no user, and a write
// ends as Faulted, not as Canceled, which is the answer after a shutdown.
TEST_F(CloudClientFixture, OffMeansUnavailableAndNoServerStarts) {
    EXPECT_FALSE(Connect(Settings(CloudSettings::Mode::Off)));
    EXPECT_FALSE(CloudClient::available());
    EXPECT_EQ(CloudClient::RootUrl(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "cloud"));
    EXPECT_FALSE(SignIn());
    EXPECT_EQ(Write([](auto done) { CloudClient::SetValue("users/x", 1, done); }).status,
              CloudTask::Status::Faulted);
}

// Checks the order of precedence: off beats the flag, the flag beats the environment variable, and
// with none of them the embedded backend is used. The variable stays set through all rows, so the
// later ones prove that it is overridden.
TEST_F(CloudClientFixture, TheCommandLinePicksTheBackend) {
    ::setenv("MORVALE_CLOUD_URL", "https://cloud.example.org", 1);
    struct Row {
        const char* why;
        std::string flag;
        bool off;
        CloudSettings::Mode mode;
        std::string url;
    };
    const Row rows[] = {
        {"the environment", "", false, CloudSettings::Mode::Remote, "https://cloud.example.org/"},
        {"the flag wins", "http://127.0.0.1:9/", false, CloudSettings::Mode::Remote,
         "http://127.0.0.1:9/"},
        {"off wins over both", "http://127.0.0.1:9", true, CloudSettings::Mode::Off, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const auto settings = CloudSettings::FromCommandLine(row.flag, row.off, "/data");
        EXPECT_EQ(settings.mode, row.mode);
        EXPECT_EQ(settings.url, row.url);
    }
    ::unsetenv("MORVALE_CLOUD_URL");
    EXPECT_EQ(CloudSettings::FromCommandLine("", false, "/data").mode,
              CloudSettings::Mode::Embedded);
}

// Receives a topic message, replaces the server, and expects messages again without any call to
// the client. Subscribing inside the token listener is what makes this work, since a token arrives
// with each new connection.
TEST_F(CloudClientFixture, TheStreamDeliversTopicMessagesAndComesBackAfterADrop) {
    StartServer();
    // The client keeps the address it was configured with, so the second server has to come up on
    // the same port.
    const int port = server->port();
    Handoff<std::string> from;
    std::atomic<int> tokens{0};
    CloudClient::AddTokenReceivedListener([&tokens] {
        ++tokens;
        CloudClient::SubscribeTopic("/topics/all");
    });
    CloudClient::AddMessageReceivedListener(
        [&from](const std::string& sender) { from.Set(sender); });
    ASSERT_TRUE(ConnectToServer());
    const auto send = [this](const std::string& text) {
        // Writes straight into the storage of whichever server is current, so the same lambda
        // serves before and after the restart.
        cloudserver::OperatorCommands commands(server->storage());
        std::string error;
        // The subscription may still be on its way: send until a message arrives.
        ASSERT_TRUE(commands.MessageSend("/topics/all", "", text, error)) << error;
    };
    // At most 100 tries 50 ms apart, about five seconds, ending at the first message.
    for (int i = 0; i < 100 && from.count() == 0; ++i) {
        send("first");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(from.Wait(), "/topics/all");
    EXPECT_EQ(tokens.load(), 1);

    // The old server must be gone before the new one can take its port and data folder.
    server.reset();
    StartServer(port);
    // Several first messages may have arrived, so the second loop waits for growth over this count
    // and not for a fixed number.
    const int before = from.count();
    for (int i = 0; i < 100 && from.count() == before; ++i) {
        send("second");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GT(from.count(), before) << "the stream reconnected and subscribed again";
    // One token for each connection: the first, and the one after the restart.
    EXPECT_EQ(tokens.load(), 2);
}

}  // namespace
}  // namespace platform::cloudtest
