#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/services/cloud/cloud_settings.h"
#include "platform/services/cloud/cloud_task.h"
#include "platform/services/cloud/http_request.h"
#include "platform/services/database_snapshot.h"

namespace platform {

// The cloud backend's client, the desktop's stand-in for a backend SDK: the dependency
// check (which starts the embedded backend when no URL is set), anonymous sign-in with
// the user kept across runs, the JSON database's REST operations, plain web GETs, the
// message stream and remote configuration. Requests run on a few worker threads and every
// completion, and every listener, is called on one of them: callers hand over to the main
// thread themselves. Each request calls back exactly once, within its timeouts.
class CloudClient {
public:
    using Done = std::function<void(const CloudTask& task)>;
    using Fetched =
        std::function<void(const CloudTask& task, std::optional<DatabaseSnapshot> node)>;
    using SignedIn = std::function<void(const CloudTask& task, std::optional<std::string> uid)>;
    using Configured =
        std::function<void(const CloudTask& task, std::map<std::string, std::string> values)>;

    // Replaces the settings (ending what the old ones started). Before a call, the client
    // is off.
    static void Configure(CloudSettings settings);
    static bool configured();
    // Calls `done(available)`: false when the backend is off or the embedded one cannot
    // start. Nothing goes over the network to a hosted server here.
    static void CheckDependencies(std::function<void(bool available)> done);
    // Starts the embedded backend on a worker now, so that the check finds it running instead
    // of waiting for it to start; nothing for a hosted backend or before Configure.
    static void Prepare();
    static bool available();
    // The backend's root URL, ending in "/"; empty until the check has found it.
    static std::string RootUrl();

    // The signed-in user: the one of this run, else the one stored by an earlier run.
    static std::optional<std::string> CurrentUserId();
    // Signs the stored user in again, or signs up a new anonymous user.
    static void SignInAnonymously(SignedIn done);
    // Called on every sign-in and on every new id token, with a text naming the event
    // (never the token).
    static void AddAuthStateListener(std::function<void()> listener);
    static void AddIdTokenListener(std::function<void(const std::string& event)> listener);

    static void SetValue(const std::string& path, const nlohmann::json& value, Done done);
    static void SetRawJson(const std::string& path, const std::string& json, Done done);
    static void Remove(const std::string& path, Done done);
    static void Read(const std::string& path, Fetched done);
    // The `limit` children of `path` with the highest member `orderBy`.
    static void QueryLast(const std::string& path, const std::string& orderBy, int limit,
                          Fetched done);
    // The operator's remote configuration values (text), or the task's failure.
    static void FetchConfig(Configured done);
    // A plain web GET (http or https), with no token.
    static void FetchUrl(const std::string& url, std::function<void(const HttpResponse&)> done);

    // The message stream opens with the first listener once the backend is available, and
    // reconnects after a drop. A new registration token reaches the token listeners.
    static void AddTokenReceivedListener(std::function<void()> listener);
    static void AddMessageReceivedListener(std::function<void(const std::string& from)> listener);
    static void SubscribeTopic(const std::string& topic);
    static bool streamConnected();

    // {"available", "url", "uid", "sent", "failed", "pending"}.
    static nlohmann::json Snapshot();
    // False when requests are still pending after `timeout`.
    static bool WaitIdle(std::chrono::milliseconds timeout);
    // Cancels every request (each calls back as cancelled), closes the stream and stops
    // the embedded backend. The program's quit calls it.
    static void Shutdown();
    // Shutdown, then the state of a fresh process: off, no user, no listeners.
    static void Reset();
};

}  // namespace platform
