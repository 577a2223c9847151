/*
 * Gives each cloud test a fresh folder, a reset client and, on request, a server in the same
 * process. Client callbacks arrive on other threads, so the helpers pass a callback that fills a
 * Handoff, wait on it with a bound and return a plain value. A test picks settings, connects,
 * signs in and then uses Write or Fetch; teardown undoes it all.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/services/cloud/cloud_client.h"
#include "server/lib/cloud_server.h"

namespace platform::cloudtest {

// A value a worker thread hands to the test, which waits for it with a bound.
template <typename T>
class Handoff {
public:
    // A later value replaces the earlier one while the count goes on. Notifying under the lock
    // keeps a waiter from returning, and destroying a local Handoff, while notify_all still uses
    // the condition variable.
    void Set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
        ++count_;
        ready_.notify_all();
    }
    // The value once it came, waiting at most five seconds.
    std::optional<T> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        // The predicate covers a value set before the wait began as well as spurious wake-ups.
        ready_.wait_for(lock, timeout, [this] { return count_ > 0; });
        // Copies the value out, so Wait can be called repeatedly.
        return count_ > 0 ? value_ : std::nullopt;
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<T> value_;
    int count_ = 0;
};

// A data folder of its own, the client off until a test configures it, and a server on
// 127.0.0.1 whose clock the test may move.
class CloudClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetRegistry::ResetAll();
        // Process id and test name keep parallel runs out of each other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("morvale-cloud-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        Log::SetEchoToStderr(false);
        CloudClient::Reset();
    }
    void TearDown() override {
        // The client stops before the server it may be talking to, and the folder goes last
        // because both keep files in it.
        CloudClient::Reset();
        server.reset();
        Log::SetEchoToStderr(true);
        std::filesystem::remove_all(dir);
    }

    void StartServer(int port = 0) {
        cloudserver::CloudServer::Options options;
        // The folder outlives the server object, so a server restarted within a test finds the
        // earlier data.
        options.dataDir = (dir / "server").string();
        options.port = port;
        options.messagePollMilliseconds = 20;
        // This clock stands still at noon unless a test changes clockAhead, so token expiry does
        // not depend on how long a test runs.
        options.clock = [this] {
            return *cloudserver::ServerClock::Parse("2027-01-05 12:00:00") +
                   std::chrono::seconds(clockAhead.load());
        };
        server = std::make_unique<cloudserver::CloudServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }

    CloudSettings Settings(CloudSettings::Mode mode, const std::string& url = "") {
        CloudSettings settings;
        settings.mode = mode;
        settings.url = url;
        settings.dataDir = (dir / "data").string();
        // A short first delay lets reconnect tests finish quickly.
        settings.reconnectFirst = std::chrono::milliseconds(50);
        return settings;
    }
    // Configures the client for `settings` and runs the dependency check.
    bool Connect(const CloudSettings& settings) {
        CloudClient::Configure(settings);
        Handoff<bool> checked;
        CloudClient::CheckDependencies([&checked](bool available) { checked.Set(available); });
        return checked.Wait().value_or(false);
    }
    bool ConnectToServer() {
        return Connect(Settings(CloudSettings::Mode::Remote, server->RootUrl()));
    }

    std::optional<std::string> SignIn() {
        Handoff<std::optional<std::string>> signedIn;
        CloudClient::SignInAnonymously(
            [&signedIn](const CloudTask&, std::optional<std::string> uid) { signedIn.Set(uid); });
        // The outer optional is empty on a timeout, the inner one when the answer carries no user;
        // both become nullopt.
        return signedIn.Wait().value_or(std::nullopt);
    }
    // Takes the operation as a function, so that any call ending in a Done callback can be waited
    // for; a timeout gives a default CloudTask.
    CloudTask Write(std::function<void(CloudClient::Done)> start) {
        Handoff<CloudTask> done;
        start([&done](const CloudTask& task) { done.Set(task); });
        return done.Wait().value_or(CloudTask{});
    }
    std::optional<DatabaseSnapshot> Fetch(std::function<void(CloudClient::Fetched)> start) {
        Handoff<std::optional<DatabaseSnapshot>> done;
        start([&done](const CloudTask&, std::optional<DatabaseSnapshot> node) {
            done.Set(std::move(node));
        });
        // A refused read and a timeout both give nullopt, whereas a missing node is a snapshot
        // whose exists() is false.
        return done.Wait().value_or(std::nullopt);
    }

    std::filesystem::path dir;
    std::unique_ptr<cloudserver::CloudServer> server;
    std::atomic<long> clockAhead{0};
};

}  // namespace platform::cloudtest
