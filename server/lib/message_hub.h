#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/lib/storage.h"

namespace cloudserver {

// The push stand-in: each open stream is a device registration with a token; a device
// subscribes its token to topics; messages the operator stores are delivered to every
// stream subscribed to their topic. Messages are read from the storage, so an operator
// command in another process reaches a running server.
class MessageHub {
public:
    struct Event {
        std::string name;  // "token" or "message"
        std::string data;  // JSON text
    };

    class Stream {
    public:
        const std::string& token() const { return token_; }
        // The events that arrived, waiting up to `timeout` for one; nothing once the hub
        // has stopped.
        std::optional<std::vector<Event>> Wait(std::chrono::milliseconds timeout);

    private:
        friend class MessageHub;
        std::string token_;
        std::mutex mutex_;
        std::condition_variable ready_;
        std::deque<Event> events_;
        std::set<std::string> topics_;
        bool closed_ = false;
    };

    MessageHub(Storage& storage, std::size_t maxStreams, std::chrono::milliseconds pollInterval);
    ~MessageHub();

    // A new registration whose first event carries its token; null when the hub is full.
    std::shared_ptr<Stream> Open();
    void Close(const std::string& token);
    // False when no open stream has this token.
    bool Subscribe(const std::string& token, const std::string& topic);
    void Stop();
    // Looks for stored messages now rather than at the next poll.
    void Wake();

    static bool ValidTopic(const std::string& topic);

private:
    void PollLoop();
    void Deliver(const Storage::Message& message);

    Storage& storage_;
    const std::size_t maxStreams_;
    const std::chrono::milliseconds pollInterval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, std::shared_ptr<Stream>> streams_;
    bool stopping_ = false;
    bool woken_ = false;
    std::int64_t lastId_ = 0;
    std::thread poller_;
};

}  // namespace cloudserver
