/*
 * Keeps one long-lived connection to the backend on its own thread and hands its events to the
 * listeners. Registering a listener or passing the dependency check calls StartStreamIfWanted,
 * which starts StreamLoop once both have happened. The loop feeds received bytes to a parser,
 * OnEvent sorts the parsed events, and the last registration token is kept in the shared state,
 * where SubscribeTopic reads it from a pool worker. Shutdown ends the loop through streamStop and
 * streamWake.
 */
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/cloud/cloud_client.h"
#include "platform/services/cloud/cloud_state.h"
#include "platform/services/cloud/event_stream_parser.h"
#include "platform/services/cloud/http_transfer.h"

namespace platform {
namespace {

void OnEvent(CloudState& state, const std::string& name, const std::string& data) {
    // Data that is not JSON gives a discarded value, which is no object, so such an event is
    // dropped without a callback.
    const auto json = nlohmann::json::parse(data, nullptr, false);
    if (name == "token" && json.is_object() && json.contains("token") &&
        json["token"].is_string()) {
        std::vector<std::function<void()>> listeners;
        {
            std::lock_guard lock(state.mutex);
            state.registrationToken = json["token"].get<std::string>();
            // The list is copied so that the callbacks run on the stream thread without the lock;
            // a listener may then register others or call the client.
            listeners = state.tokenReceivedListeners;
        }
        for (const auto& listener : listeners)
            listener();
    } else if (name == "message" && json.is_object()) {
        const std::string from = json.value("from", "");
        std::vector<std::function<void(const std::string&)>> listeners;
        {
            std::lock_guard lock(state.mutex);
            listeners = state.messageListeners;
        }
        for (const auto& listener : listeners)
            listener(from);
    }
}

}  // namespace

void CloudState::StartStreamIfWanted() {
    std::lock_guard lock(mutex);
    const bool wanted = !tokenReceivedListeners.empty() || !messageListeners.empty();
    // A joinable stream means the thread already exists, so repeated calls do nothing. After
    // Shutdown streamStop stays set until Clear, which keeps a late listener from starting a new
    // thread.
    if (!available || !wanted || stream.joinable() || streamStop)
        return;
    stream = std::thread([this] { StreamLoop(); });
}

// One connection at a time; after a drop the wait doubles from the first delay to the
// last, and a connection that delivered anything starts the count again.
void CloudState::StreamLoop() {
    auto delay = settings.reconnectFirst;
    while (!streamStop) {
        auto request = MakeRequest("GET", Root() + "messaging/v1/connect");
        // The stream is meant to stay open, so the total time given to ordinary requests must not
        // apply; the idle limit passed to Stream notices a silent server instead.
        request.totalTimeout = std::chrono::milliseconds(0);
        bool delivered = false;
        // Each connection gets a new parser, so half an event left by a dropped connection cannot
        // run into the next one.
        EventStreamParser parser(
            [this, &delivered](const std::string& name, const std::string& data) {
                delivered = true;
                // Set by the first event, not by the connection itself, so an open stream that has
                // delivered nothing still counts as not connected.
                streamConnected = true;
                OnEvent(*this, name, data);
            });
        const auto answer =
            HttpTransfer::Stream(request, settings.streamIdleLimit, streamStop,
                                 [&parser](std::string_view bytes) { parser.Feed(bytes); });
        streamConnected = false;
        if (streamStop)
            break;
        Log::Info("Cloud: the message stream dropped (" +
                  (answer.status != 0 ? "status " + std::to_string(answer.status) : answer.error) +
                  "); reconnecting");
        // With a first delay of 1 s and a last of 30 s, connections that deliver nothing are
        // followed by waits of 2, 4, 8, 16, 30 and 30 s; one that delivered an event is followed
        // by 1 s.
        delay = delivered ? settings.reconnectFirst : std::min(delay * 2, settings.reconnectLast);
        // Shutdown sets streamStop under this mutex before it notifies, so the wake-up cannot slip
        // in between the check and the wait.
        std::unique_lock lock(mutex);
        streamWake.wait_for(lock, delay, [this] { return streamStop.load(); });
    }
}

void CloudClient::AddTokenReceivedListener(std::function<void()> listener) {
    auto& state = CloudState::Get();
    {
        std::lock_guard lock(state.mutex);
        state.tokenReceivedListeners.push_back(std::move(listener));
    }
    // Called after the block because it takes the same mutex. A token that has already arrived is
    // not replayed to the new listener.
    state.StartStreamIfWanted();
}

void CloudClient::AddMessageReceivedListener(
    std::function<void(const std::string& from)> listener) {
    auto& state = CloudState::Get();
    {
        std::lock_guard lock(state.mutex);
        state.messageListeners.push_back(std::move(listener));
    }
    state.StartStreamIfWanted();
}

void CloudClient::SubscribeTopic(const std::string& topic) {
    auto& state = CloudState::Get();
    state.Submit([&state, topic](const std::atomic<bool>& stop) {
        std::string token, root;
        {
            std::lock_guard lock(state.mutex);
            // Read when the job runs, not when it is submitted, so a token that arrives in between
            // is used; it is empty until the stream has delivered one.
            token = state.registrationToken;
            root = state.rootUrl;
        }
        const auto answer = HttpTransfer::Perform(
            state.MakeRequest("POST", root + "messaging/v1/subscribe",
                              nlohmann::json({{"token", token}, {"topic", topic}}).dump()),
            stop);
        if (!answer.ok())
            Log::Warning("Cloud: the subscription to " + topic + " failed (" +
                         CloudState::Describe(answer) + ")");
        return answer.ok();
    });
}

bool CloudClient::streamConnected() {
    return CloudState::Get().streamConnected.load();
}

}  // namespace platform
