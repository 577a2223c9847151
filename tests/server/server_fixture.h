/*
 * Gives the server tests a real server in the test's own process, an HTTP client for it and a
 * folder that is removed afterwards. SetUp makes the folder, WriteSettings may then put settings
 * there, and Start creates the server and the client; the request helpers work only after that.
 * Tests can drop the server and start another on the same folder, which keeps the stored data.
 * Time comes from a clock source handed over at the start, so a test decides what day it is.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/lib/cloud_server.h"
#include "server/lib/db_path.h"
#include "server/lib/server_clock.h"
#include "server/lib/storage.h"

namespace cloudtest {

// A signed-up anonymous user, as the sign-up answers it.
struct User {
    // Names the user's node under /users and his entry in a ranking week.
    std::string uid;
    // Sent as the auth parameter of a request.
    std::string idToken;
    // Traded at /auth/v1/token for a new ID token.
    std::string refreshToken;
};

// A fresh server on 127.0.0.1 with its own data folder, its clock pinned to Tuesday
// 5 January 2027 12:00 UTC (ranking week 01-03-2027), and a client for it.
class ServerFixture : public ::testing::Test {
protected:
    static constexpr const char* WEEK = "01-03-2027";

    void SetUp() override {
        // The process ID and the test's name keep tests that run at the same time in separate
        // folders. A folder left by an earlier run with the same name is cleared first.
        dir = std::filesystem::temp_directory_path() /
              ("morvale-server-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The client goes before the server it talks to, and the server before the folder it works
        // in.
        client.reset();
        server.reset();
        std::filesystem::remove_all(dir);
    }

    // Settings written before the first start replace the generated ones.
    void WriteSettings(nlohmann::json settings) {
        if (!settings.contains("token_secret"))
            settings["token_secret"] = "a-test-secret-of-enough-length";
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the permissions are set.
        std::ofstream(dir / "settings.json") << settings.dump();
        std::filesystem::permissions(
            dir / "settings.json",
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }

    // Pinned at `utc` and moving with real time, unless the test brings its own clock.
    void Start(const std::string& utc = "2027-01-05 12:00:00",
               cloudserver::ServerClock::Source clock = {}) {
        cloudserver::CloudServer::Options options;
        options.dataDir = dir.string();
        // The text is parsed only when no clock is given, which is why tests with a manual clock
        // can pass an empty string. Otherwise it must be a valid time, as the result is
        // dereferenced unchecked.
        options.clock =
            clock ? std::move(clock)
                  : cloudserver::ServerClock::PinnedAt(*cloudserver::ServerClock::Parse(utc));
        options.messagePollMilliseconds = 20;
        // The log and the interval are copied here, so a test has to set them before it calls
        // Start.
        options.log = log;
        options.refusalLogInterval = refusalLogInterval;
        // The new server is built before the pointer lets go of an old one. Reset the old one
        // first, or both exist on the same folder for a moment.
        server = std::make_unique<cloudserver::CloudServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        // A server that hangs makes a request fail after five seconds instead of blocking the test
        // run.
        client->set_connection_timeout(5);
        client->set_read_timeout(5);
    }
    void Restart() {
        client.reset();
        server.reset();
        Start();
    }

    User SignUp() {
        auto answer = client->Post("/auth/v1/signup", "{}", "application/json");
        // An ASSERT cannot be used here, since it returns without a value.
        EXPECT_TRUE(answer && answer->status == 200);
        const auto json = nlohmann::json::parse(answer->body);
        return {json["localId"], json["idToken"], json["refreshToken"]};
    }

    // With token T, /config.json becomes /config.json?auth=T, and a path that already has a query
    // gets &auth=T. An empty token sends no parameter at all.
    static std::string WithAuth(const std::string& path, const std::string& token) {
        return token.empty()
                   ? path
                   : path + (path.find('?') == std::string::npos ? "?" : "&") + "auth=" + token;
    }
    httplib::Result Get(const std::string& path, const std::string& token = "") {
        return client->Get(WithAuth(path, token));
    }
    httplib::Result Put(const std::string& path, const std::string& body,
                        const std::string& token = "") {
        return client->Put(WithAuth(path, token), body, "application/json");
    }
    httplib::Result Delete(const std::string& path, const std::string& token = "") {
        return client->Delete(WithAuth(path, token));
    }

    // The whole stored tree, read past the access rules.
    nlohmann::json Tree() { return server->storage().Read(cloudserver::DbPath()); }

    // The record as a player sends it: the ID stays empty and the rank 0, since other values are
    // refused. The score is a long long so that tests can go past 2,147,483,647.
    static std::string Entry(const std::string& name, long long score) {
        return nlohmann::json({{"id", ""}, {"rank", 0}, {"displayName", name}, {"score", score}})
            .dump();
    }

    // A clock that stands still until the test moves it.
    cloudserver::ServerClock::Source ManualClock(const std::string& utc) {
        SetClock(utc);
        // The source reads manualNow at each call, so a later SetClock also moves servers that are
        // already running.
        return [this] { return manualNow.load(); };
    }
    void SetClock(const std::string& utc) { manualNow = *cloudserver::ServerClock::Parse(utc); }

    // Atomic because the test sets it while server threads may read it.
    std::atomic<cloudserver::ServerClock::Time> manualNow{};
    cloudserver::ServerLog log;
    std::chrono::seconds refusalLogInterval{60};
    std::filesystem::path dir;
    std::unique_ptr<cloudserver::CloudServer> server;
    std::unique_ptr<httplib::Client> client;
};

}  // namespace cloudtest
