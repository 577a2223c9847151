/*
 * Runs the game against its embedded backend and checks sign-in, database calls, plain URL
 * fetches, messages and remote config. Tests call the app root's Cloud_ methods, step frames so
 * that the answers reach their callbacks, and compare the results with the client's snapshot and
 * the collected log lines. The operator's side is played through the command line on the same data
 * folder. A script of at least a second comes first in nearly every test, because the sign-in
 * happens during those frames.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "app/app_common.h"
#include "app/root/morvale.h"
#include "game_scenario.h"
#include "platform/core/main_thread_queue.h"
#include "platform/services/analytics.h"
#include "platform/services/cloud/cloud_client.h"
#include "server/cli/cloud_cli.h"
#include "static_data/remote_config.h"

namespace {

using App::AppCommon;
using platform::CloudClient;

// Binding with port 0 lets the system choose a free port, and getsockname reads back which one.
// The socket never listens and is closed again, so a connection to that port finds no server.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The game against its embedded backend, started and signed in.
class CloudScenario : public scenario::GameScenario {
protected:
    void SetUp() override {
        GameScenario::SetUp();
        // Subscribed after the base's set-up but before a test's first script, so the sign-in's
        // lines are caught. The lock lets lines arrive from another thread.
        subscription = platform::Log::Subscribe([this](const platform::LogLine& line) {
            std::lock_guard lock(linesMutex);
            lines.push_back(line.message);
        });
    }
    void TearDown() override {
        // The callback holds this fixture's address, so it is removed before the game is torn down
        // and the fixture destroyed.
        platform::Log::Unsubscribe(subscription);
        GameScenario::TearDown();
    }
    // Counts the lines that begin with the prefix. It takes the mutex itself, so it must not be
    // called while a test holds linesMutex.
    int Lines(const std::string& prefix) {
        std::lock_guard lock(linesMutex);
        int count = 0;
        for (const auto& line : lines)
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    // Dereferences the instance unchecked, so call it only once the start-up script has run.
    AppCommon& Root() { return *AppCommon::instance(); }
    // Frames, with real time passing, until `done` or five seconds.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            driver->Frames(1);
            // The backend answers in real time while frames run far faster; without the sleep all
            // 500 passes could be over before an answer arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The condition is asked once more, so one met by the last pass still counts. A condition
        // with side effects repeats them at each asking.
        return done();
    }
    // The operator's command line on the embedded backend's folder.
    int Operator(std::vector<std::string> args) {
        // The folder goes in behind the two command words: message send "fresh bread" becomes
        // message send --data <folder> "fresh bread". At least two arguments are therefore
        // required.
        args.insert(args.begin() + 2, {"--data", (dir / "data" / "cloud").string()});
        std::ostringstream out, err;
        return cloudserver::CloudCli::Run(args, out, err);
    }

    platform::Log::SubscriptionId subscription = 0;
    std::mutex linesMutex;
    std::vector<std::string> lines;
};

TEST_F(CloudScenario, TheStartUpSignsInAndTheDumpShowsTheUserButNoToken) {
    ASSERT_TRUE(
        Run("wait 1\n"
            "expect cloud.available == true\n"
            "expect cloud.url contains http://127.0.0.1:\n"
            "expect cloud.uid != \"\"\n"
            "expect cloud.failed == 0\n"))
        << driver->error();
    // The message stream's subscription goes out whenever its token arrives, frames or not.
    ASSERT_TRUE(CloudClient::WaitIdle(std::chrono::seconds(5)));
    EXPECT_EQ(CloudClient::Snapshot()["pending"], 0);
    const auto dump = driver->Dump();
    EXPECT_EQ(dump["cloud"]["uid"], AppCommon::CLOUD_UID());
    EXPECT_EQ(App::Morvale::CLOUD_URL, dump["cloud"]["url"]);
    EXPECT_EQ(dump.dump().find("v1."), std::string::npos) << "no token in the dump";
    EXPECT_EQ(Lines("Sign-in completed"), 1);
    // Taken only after the Lines call above, as the mutex is not recursive.
    std::lock_guard lock(linesMutex);
    for (const auto& line : lines)
        EXPECT_EQ(line.find("v1."), std::string::npos) << "no token in the log: " << line;
}

TEST_F(CloudScenario, CloudUidBeforeSignInIsEmptyOnAFreshFolderAndTheEarlierRunsUserAfter) {
    EXPECT_EQ(AppCommon::CLOUD_UID(), "") << "a fresh folder, before the start-up";
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    const std::string first = AppCommon::CLOUD_UID();
    ASSERT_FALSE(first.empty());
    // A second start of the program on the same folder.
    driver.reset();
    app.reset();
    // The statics are cleared once driver and application are gone, so the user id found below has
    // to come from the data folder and not from memory.
    platform::ResetRegistry::ResetAll();
    platform::Options options;
    options.headless = true;
    options.dataDir = (dir / "data").string();
    options.cacheDir = (dir / "cache").string();
    app = std::make_unique<platform::Application>(options);
    ASSERT_TRUE(app->Init());
    app->SetStartup(App::GameScene::Build);
    driver = std::make_unique<platform::Driver>(*app, out);
    EXPECT_EQ(AppCommon::CLOUD_UID(), first) << "the stored user, before any sign-in";
    ASSERT_TRUE(Run("wait 1\nexpect cloud.uid == " + first + "\n")) << driver->error();
}

TEST_F(CloudScenario, ASecondSignInCallSubscribesItsHandlersAgain) {
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    EXPECT_EQ(Lines("IdTokenChanged "), 1);
    EXPECT_EQ(platform::Analytics::UserPropertyWrites().size(), 1u);
    EXPECT_TRUE(platform::Analytics::collectionEnabled());
    std::atomic<int> calls{0};
    Root().Cloud_LoginAnonymous([&calls](bool ok) {
        EXPECT_TRUE(ok);
        ++calls;
    });
    driver->Frames(3);
    EXPECT_EQ(calls.load(), 1);
    // One line from the start-up's handler, then one from each of the two handlers now subscribed:
    // 1 + 2 = 3. The property writes below add up the same way.
    EXPECT_EQ(Lines("IdTokenChanged "), 3) << "the new token is logged by both handlers";
    const auto& writes = platform::Analytics::UserPropertyWrites();
    ASSERT_EQ(writes.size(), 3u) << "the state handler runs twice";
    EXPECT_EQ(writes.back(), (std::pair<std::string, std::string>{"sign_up_method", "Anonymous"}));
    EXPECT_EQ(Lines("auth.CurrentUser " + AppCommon::CLOUD_UID()), 1);
}

TEST_F(CloudScenario, NodeOperationsReportToTheirCallbacksOnceAndSkipNullOnes) {
    // The embedded server reads the game's clock: this is ranking week 01-03-2027.
    ASSERT_TRUE(Run("clock 2027-01-05 12:00:00\nwait 1\n")) << driver->error();
    const std::string uid = AppCommon::CLOUD_UID();
    std::atomic<int> trues{0}, falses{0};
    auto count = [&](bool ok) { ++(ok ? trues : falses); };
    Root().Cloud_SyncDataBase(count, App::Morvale::CLOUD_URL, "ranking/01-03-2027/" + uid,
                              R"({"id":"","rank":0,"displayName":"me","score":10})");
    Root().Cloud_SetDataBase(count, "", "users/someone-else/note", "refused");
    Root().Cloud_SetDataBase(nullptr, "", "users/" + uid + "/x", "null callbacks are skipped");
    // A frame between calls keeps their order: x must be written before it is removed, and the
    // note set after the sync, which replaces the user's whole node.
    driver->Frames(1);
    Root().Cloud_RemoveDataBase(count, "", "users/" + uid + "/x");
    driver->Frames(1);
    Root().Cloud_SyncUserData(count, "", R"({"a":1})");
    driver->Frames(1);
    Root().Cloud_SetDataBase(count, "", "users/" + uid + "/note", "hello");
    driver->Frames(1);
    // The ranking sync, the removal, the user sync and the note succeed; the write under another
    // user is refused. The call with the null callback is counted nowhere.
    EXPECT_EQ(trues.load(), 4);
    EXPECT_EQ(falses.load(), 1);

    std::optional<std::string> read;
    std::atomic<int> fails{0};
    Root().Cloud_FetchDataBase(
        [&read](const platform::DatabaseSnapshot& node) { read = node.GetRawJsonValue(); },
        [&fails] { ++fails; }, "", "users/" + uid);
    Root().Cloud_FetchDataBase([](const platform::DatabaseSnapshot&) { ADD_FAILURE(); },
                               [&fails] { ++fails; }, "", "users/someone-else");
    driver->Frames(2);
    EXPECT_EQ(read, R"({"a":1,"note":"hello"})") << "replaced whole, then a string value below";
    EXPECT_EQ(fails.load(), 1);
}

TEST_F(CloudScenario, SyncUserDataWithoutAUserWritesNothingAndNeverCallsBack) {
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    // The id is emptied in the app first, then the client is reset and its file deleted; an id
    // left in any of these could let the sync go out.
    AppCommon::SetCLOUD_UID("");
    // No stored user to read back either: the file of the earlier sign-in goes.
    CloudClient::Reset();
    std::filesystem::remove(dir / "data" / "cloud_user.json");
    std::atomic<int> calls{0};
    Root().Cloud_SyncUserData([&calls](bool) { ++calls; }, "", R"({"a":1})");
    driver->Frames(3);
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(CloudClient::Snapshot()["sent"], 0) << "nothing went out";
}

TEST_F(CloudScenario, FetchWithUrlCallsBackOnTheMainThreadOrNeverWhenUnreachable) {
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> unreachable{0};
    Root().Cloud_FetchWithURL(
        [&unreachable](const std::string&) { ++unreachable; },
        "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/last_ranking.json");
    // Left unset until the callback runs, so a fetch that never answers cannot pass for the text
    // "null" expected below.
    std::optional<std::string> body;
    Root().Cloud_FetchWithURL(
        [&body, mainThread](const std::string& text) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            body = text;
        },
        App::Morvale::CLOUD_URL + "last_ranking.json");
    driver->Frames(5);
    EXPECT_EQ(unreachable.load(), 0);
    EXPECT_EQ(body, "null") << "no week has been published";
    EXPECT_EQ(Lines("Received a new message from: "), 0);
}

TEST_F(CloudScenario, OperatorsMessagesReachTheLog) {
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    // The registration token comes first; a message is sent only after the client has one.
    ASSERT_TRUE(FramesUntil([this] { return Lines("Received Registration Token") > 0; }));
    // Each asking sends another message, so one sent before the subscription is in place does no
    // harm: a later one gets through.
    ASSERT_TRUE(FramesUntil([this] {
        Operator({"message", "send", "fresh bread"});
        return Lines("Received a new message from: /topics/all") > 0;
    }));
}

TEST_F(CloudScenario, RemoteConfigCopiesTheOperatorsValuesAndKeepsTheDefaults) {
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    // Set before the fetch, so that the values fetched already include it.
    ASSERT_EQ(Operator({"config", "set", "NATIVE_AD_ACTIVATE", "1"}), 0);
    std::optional<bool> result;
    Root().Cloud_InitRemoteConfig([&result](bool ok) { result = ok; });
    driver->Frames(2);
    ASSERT_EQ(result, true);
    using Statics::RemoteConfig;
    EXPECT_EQ(RemoteConfig::Get(RemoteConfig::ID::NATIVE_AD_ACTIVATE), "1");
    EXPECT_EQ(RemoteConfig::Get(RemoteConfig::ID::ENABLE_GOOGLE_PLAY), "") << "the in-app default";
}

// Keeps the log capture and helpers of the parent and only switches the backend off in the
// options.
class CloudOffScenario : public CloudScenario {
protected:
    void Configure(platform::Options& options) override { options.cloudOff = true; }
};

TEST_F(CloudOffScenario, RemoteConfigAnswersFalseAtOnceWithoutAFetch) {
    ASSERT_TRUE(Run("wait 1\n")) << driver->error();
    // Noted before the call, as the comparison is between two counts and not with zero.
    const auto sent = CloudClient::Snapshot()["sent"];
    std::optional<bool> result;
    // No frame is stepped after this call, so the answer has to come from within it.
    Root().Cloud_InitRemoteConfig([&result](bool ok) { result = ok; });
    EXPECT_EQ(result, false) << "before the call returns";
    EXPECT_EQ(CloudClient::Snapshot()["sent"], sent);
    EXPECT_EQ(Lines("Cloud_Init: the cloud backend is unavailable"), 1);
}

}  // namespace
