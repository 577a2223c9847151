/*
 * Hands stored messages to the open streams. A single poller thread asks the storage for messages
 * after lastId_, and Deliver queues each one on the streams subscribed to its topic, where
 * Stream::Wait picks it up. mutex_ guards the stream table, lastId_ and the two flags, while each
 * stream has a mutex for its own queue. Where both are held, the hub's is taken first; keep that
 * order, or two threads can block each other.
 */
#include "server/lib/message_hub.h"

#include <nlohmann/json.hpp>

#include "server/lib/token_signer.h"

namespace cloudserver {

std::optional<std::vector<MessageHub::Event>> MessageHub::Stream::Wait(
    std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so events already queued are returned at once. A
    // timeout gives an empty list, which differs from the nullopt of a closed stream.
    ready_.wait_for(lock, timeout, [this] { return closed_ || !events_.empty(); });
    if (closed_)
        return std::nullopt;
    std::vector<Event> events(events_.begin(), events_.end());
    events_.clear();
    return events;
}

MessageHub::MessageHub(Storage& storage, std::size_t maxStreams,
                       std::chrono::milliseconds pollInterval)
    : storage_(storage), maxStreams_(maxStreams), pollInterval_(pollInterval) {
    // Messages stored before the start were for the devices of an earlier run.
    try {
        lastId_ = storage_.LastMessageId();
    } catch (const std::exception&) {
        lastId_ = 0;
    }
    // Started after lastId_ is set, since PollLoop reads on from it.
    poller_ = std::thread([this] { PollLoop(); });
}

MessageHub::~MessageHub() {
    Stop();
}

std::shared_ptr<MessageHub::Stream> MessageHub::Open() {
    auto stream = std::make_shared<Stream>();
    stream->token_ = TokenSigner::RandomToken(24);
    std::lock_guard lock(mutex_);
    if (stopping_ || streams_.size() >= maxStreams_)
        return nullptr;
    // Queued before the stream enters the table, so the token comes ahead of any message, and the
    // stream's own lock is not needed yet.
    stream->events_.push_back({"token", nlohmann::json({{"token", stream->token_}}).dump()});
    streams_[stream->token_] = stream;
    return stream;
}

void MessageHub::Close(const std::string& token) {
    std::lock_guard lock(mutex_);
    streams_.erase(token);
}

bool MessageHub::Subscribe(const std::string& token, const std::string& topic) {
    std::lock_guard lock(mutex_);
    const auto it = streams_.find(token);
    if (it == streams_.end())
        return false;
    std::lock_guard streamLock(it->second->mutex_);
    it->second->topics_.insert(topic);
    return true;
}

void MessageHub::Stop() {
    std::map<std::string, std::shared_ptr<Stream>> streams;
    {
        std::lock_guard lock(mutex_);
        // A later call, such as the destructor's after an explicit Stop, finds the thread joined
        // and has nothing left to do.
        if (stopping_ && !poller_.joinable())
            return;
        stopping_ = true;
        streams.swap(streams_);
    }
    wake_.notify_all();
    for (auto& [token, stream] : streams) {
        std::lock_guard lock(stream->mutex_);
        stream->closed_ = true;
        stream->ready_.notify_all();
    }
    // mutex_ must be free here: the poller takes it again before it can see stopping_, so joining
    // with it held would never end.
    if (poller_.joinable())
        poller_.join();
}

void MessageHub::Wake() {
    {
        std::lock_guard lock(mutex_);
        // The flag outlasts the notification: a Wake that comes while the poller is reading the
        // storage is seen at its next wait.
        woken_ = true;
    }
    wake_.notify_all();
}

bool MessageHub::ValidTopic(const std::string& topic) {
    static const std::string PREFIX = "/topics/";
    if (topic.size() <= PREFIX.size() || topic.size() > 256 || topic.rfind(PREFIX, 0) != 0)
        return false;
    for (std::size_t i = PREFIX.size(); i < topic.size(); ++i) {
        const char c = topic[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~' ||
                        c == '%';
        if (!ok)
            return false;
    }
    return true;
}

void MessageHub::PollLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, pollInterval_, [this] { return stopping_ || woken_; });
        if (stopping_)
            break;
        woken_ = false;
        const auto after = lastId_;
        // The storage is read without the lock, so Open and Subscribe need not wait for it. After
        // construction this thread alone changes lastId_, so the copy stays right.
        lock.unlock();
        std::vector<Storage::Message> messages;
        try {
            messages = storage_.MessagesAfter(after, 100);
        } catch (const std::exception&) {
            // The next poll tries again.
        }
        lock.lock();
        for (const auto& message : messages) {
            Deliver(message);
            // A failed read leaves the list empty and lastId_ where it was. The messages must come
            // in ascending id, or the next read would start too early or too late.
            lastId_ = message.id;
        }
    }
}

// The caller holds mutex_, which keeps streams_ unchanged during the loop.
void MessageHub::Deliver(const Storage::Message& message) {
    nlohmann::json data = {{"from", message.sender}, {"topic", message.topic}};
    data["data"] = nlohmann::json::parse(message.body, nullptr, false);
    // A body that does not parse is passed on as a JSON string instead of being dropped.
    if (data["data"].is_discarded())
        data["data"] = message.body;
    const Event event{"message", data.dump()};
    for (auto& [token, stream] : streams_) {
        std::lock_guard lock(stream->mutex_);
        if (stream->topics_.count(message.topic) == 0)
            continue;
        stream->events_.push_back(event);
        stream->ready_.notify_all();
    }
}

}  // namespace cloudserver
