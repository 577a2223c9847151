#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/cloud/cloud_settings.h"
#include "platform/services/cloud/cloud_task.h"
#include "platform/services/cloud/embedded_backend.h"
#include "platform/services/cloud/http_pool.h"
#include "platform/services/cloud/http_request.h"

namespace platform {

// What the cloud client holds between calls; the client's files share it. `mutex` guards
// the plain fields; `authMutex` lets one sign-in or token refresh run at a time.
class CloudState {
public:
    static CloudState& Get();
    // A stream still running at the program's end is stopped, not left to terminate it.
    ~CloudState();

    // Runs `job` on the pool as one request, counting it sent, and failed when it
    // answers false.
    void Submit(std::function<bool(const std::atomic<bool>& stop)> job);
    HttpRequest MakeRequest(std::string method, std::string url, std::string body = {}) const;
    // GET, PUT or DELETE of "<root><path>.json?<query>" with the user's id token when there
    // is one; a refused token is refreshed and the request sent once more.
    HttpResponse NodeRequest(const std::string& method, const std::string& path,
                             const std::string& query, const std::string& body,
                             const std::atomic<bool>& stop);
    // The id token, refreshed first when it is near its end (or `force`); nothing when no
    // user is known or the refresh fails.
    std::optional<std::string> IdToken(const std::atomic<bool>& stop, bool force);
    // Takes a sign-in or refresh answer; false when it is not one.
    bool TakeTokens(const HttpResponse& response);
    // Loads the stored user into memory when none is there yet. Needs `mutex`.
    void LoadStoredUserLocked();
    void NotifyTokenChanged(const std::string& event);
    void StartStreamIfWanted();
    void StreamLoop();
    void Shutdown();
    void Clear();

    static CloudTask FailureOf(const HttpResponse& response, bool auth);
    // Why a request failed, for the log: the transport's reason or the server's status and
    // error text.
    static std::string Describe(const HttpResponse& response);
    std::string Root();

    std::mutex mutex;
    std::mutex authMutex;
    CloudSettings settings;
    bool configured = false;
    bool available = false;
    std::string rootUrl;
    std::string backendName;
    std::unique_ptr<HttpPool> pool;
    std::unique_ptr<EmbeddedBackend> embedded;

    std::string uid;
    std::string refreshToken;
    std::string idToken;
    std::chrono::steady_clock::time_point idTokenRefreshAt{};
    bool storedUserLoaded = false;

    std::vector<std::function<void()>> authStateListeners;
    std::vector<std::function<void(const std::string&)>> idTokenListeners;
    std::vector<std::function<void()>> tokenReceivedListeners;
    std::vector<std::function<void(const std::string&)>> messageListeners;

    std::atomic<long> sent{0};
    std::atomic<long> failed{0};

    std::thread stream;
    std::atomic<bool> streamStop{false};
    std::atomic<bool> streamConnected{false};
    std::condition_variable streamWake;
    std::string registrationToken;
};

}  // namespace platform
