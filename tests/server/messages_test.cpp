/*
 * Checks message streams from the client's side: a subscribed stream receives its topic's
 * messages, a stream on another topic does not, and bad subscriptions and surplus streams are
 * refused. A StreamReader keeps one connection open on its own thread and gathers the incoming
 * text, which the test thread searches under a shared mutex. Subscribing needs the token from that
 * text, so the token event has to be waited for first. Both tests stop the server while readers
 * are still connected.
 */
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "server/lib/operator_commands.h"
#include "server_fixture.h"

namespace cloudtest {
namespace {

// One open message stream, read on a thread of its own.
class StreamReader {
public:
    explicit StreamReader(int port) {
        // Started in the constructor's body, when all members exist. An initializer for thread_
        // would run before mutex_ and text_, which are declared after it.
        thread_ = std::thread([this, port] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(10);
            auto result =
                client.Get("/messaging/v1/connect", [this](const char* data, size_t size) {
                    std::lock_guard lock(mutex_);
                    text_.append(data, size);
                    // Returning false makes the client give up the request, so stop_ takes effect
                    // only when more data arrives.
                    return !stop_;
                });
            std::lock_guard lock(mutex_);
            // Set only once the request has ended, so 0 means still open and -1 means it ended
            // without a usable response.
            status_ = result ? result->status : -1;
        });
    }
    // The join lasts until data arrives after stop_ is set, the connection ends or the ten-second
    // read timeout passes.
    ~StreamReader() {
        stop_ = true;
        thread_.join();
    }
    // Waits up to five seconds for `needle` to arrive.
    bool WaitFor(const std::string& needle) {
        for (int i = 0; i < 500; ++i) {
            {
                // The lock is dropped before the sleep so that the reader can append. The search
                // covers everything received so far, so text that came earlier is found at once.
                std::lock_guard lock(mutex_);
                if (text_.find(needle) != std::string::npos)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string Token() {
        std::lock_guard lock(mutex_);
        // Takes the rest of the first data line; 6 is the length of "data: ". For data:
        // {"token":"t1"} at position 0, the newline is at 20 and 20 - 0 - 6 = 14 characters are
        // parsed. The token event must have arrived before this is called.
        const auto at = text_.find("data: ");
        const auto line = text_.substr(at + 6, text_.find('\n', at) - at - 6);
        return nlohmann::json::parse(line)["token"];
    }
    std::string text() {
        std::lock_guard lock(mutex_);
        return text_;
    }
    int status() {
        std::lock_guard lock(mutex_);
        return status_;
    }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::string text_;
    int status_ = 0;
    std::atomic<bool> stop_{false};
};

class ServerMessages : public ServerFixture {
protected:
    void Subscribe(const std::string& token, const std::string& topic, int status = 200) {
        const auto answer = client->Post(
            "/messaging/v1/subscribe", nlohmann::json({{"token", token}, {"topic", topic}}).dump(),
            "application/json");
        EXPECT_EQ(answer->status, status) << answer->body;
    }
    void Send(const std::string& topic, const std::string& text) {
        // Sends through the operator's command on the server's storage, not through an HTTP
        // request.
        cloudserver::OperatorCommands commands(server->storage());
        std::string error;
        ASSERT_TRUE(commands.MessageSend(topic, "", text, error)) << error;
    }
};

TEST_F(ServerMessages, ASubscribedStreamReceivesItsTopicsMessagesAndKeepAlives) {
    WriteSettings({{"stream_keepalive_seconds", 1}});
    Start();
    StreamReader all(server->port()), other(server->port());
    ASSERT_TRUE(all.WaitFor("event: token\n"));
    ASSERT_TRUE(other.WaitFor("event: token\n"));
    EXPECT_NE(all.Token(), other.Token());
    Subscribe(all.Token(), "/topics/all");
    Subscribe(other.Token(), "/topics/news");
    Send("/topics/all", "bread is ready");
    ASSERT_TRUE(all.WaitFor("event: message\n")) << all.text();
    EXPECT_NE(all.text().find(R"("from":"/topics/all")"), std::string::npos) << all.text();
    EXPECT_NE(all.text().find("bread is ready"), std::string::npos);
    // Shows that the other stream does deliver data, so the missing message below is not just a
    // silent connection.
    EXPECT_TRUE(other.WaitFor(": keep-alive"));
    EXPECT_EQ(other.text().find("bread is ready"), std::string::npos)
        << "another topic's stream does not get it";
    server->Stop();
}

TEST_F(ServerMessages, SubscriptionsAndStreamsAreChecked) {
    WriteSettings({{"max_streams", 1}});
    Start();
    // This reader stays open to the end and takes up the only stream allowed.
    StreamReader first(server->port());
    ASSERT_TRUE(first.WaitFor("event: token\n"));
    Subscribe("no-such-token", "/topics/all", 400);
    Subscribe(first.Token(), "all", 400);
    Subscribe(first.Token(), "/topics/a b", 400);
    {
        StreamReader second(server->port());
        // Waits up to five seconds for the second request to end, which is when its status stops
        // being 0.
        for (int i = 0; i < 500 && second.status() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(second.status(), 503) << "one stream at a time";
    }
    server->Stop();
}

}  // namespace
}  // namespace cloudtest
