/*
 * Holds the state the client's operations share and the steps they have in common: queuing a job,
 * keeping the id token fresh, sending a database request and describing failures. NodeRequest asks
 * IdToken for a token, which refreshes it through TakeTokens when needed. Two locks divide the
 * work: mutex guards the fields for short copies, while authMutex is held across a whole sign-in
 * or refresh and is taken first. Threads must be ended by Shutdown before Clear empties the
 * fields.
 */
#include "platform/services/cloud/cloud_state.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/cloud/cloud_user_file.h"
#include "platform/services/cloud/http_transfer.h"

namespace platform {
namespace {

// Escapes each key on its own so that the slashes between them survive, and drops empty keys:
// "/users//42/" gives "users/42", and an empty path stays empty, which addresses the database's
// root.
std::string EscapedPath(const std::string& path) {
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto key =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!key.empty())
            out += (out.empty() ? "" : "/") + HttpTransfer::EscapeSegment(key);
        if (slash == std::string::npos)
            break;
        // After a trailing slash start equals the size; substr still accepts that and gives an
        // empty key, and the loop ends.
        start = slash + 1;
    }
    return out;
}

}  // namespace

std::string CloudState::Root() {
    std::lock_guard lock(mutex);
    return rootUrl;
}

CloudState& CloudState::Get() {
    // Built on first use and kept until the program ends, so jobs may hold a reference to it.
    static CloudState state;
    return state;
}

void CloudState::Submit(std::function<bool(const std::atomic<bool>& stop)> job) {
    ++sent;
    auto run = [this, job = std::move(job)](const std::atomic<bool>& stop) {
        // The job's own result decides the count, so a cancelled request or a malformed answer
        // counts as failed too.
        if (!job(stop))
            ++failed;
    };
    if (pool == nullptr) {
        // Not configured: nothing can go out, the request fails at once.
        const std::atomic<bool> stopped{true};
        // Runs on the caller's thread, so the callback comes before Submit returns.
        run(stopped);
        return;
    }
    pool->Submit(std::move(run));
}

HttpRequest CloudState::MakeRequest(std::string method, std::string url, std::string body) const {
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.body = std::move(body);
    request.connectTimeout = settings.connectTimeout;
    request.totalTimeout = settings.totalTimeout;
    return request;
}

std::string CloudState::Describe(const HttpResponse& response) {
    // Status 0 means no HTTP answer came, so the transfer's error is the description. Otherwise a
    // 404 with {"error": "no node"} gives "the server answered 404: no node".
    if (response.status == 0)
        return response.error;
    std::string text = "the server answered " + std::to_string(response.status);
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        text += ": " + body["error"].get<std::string>();
    return text;
}

CloudTask CloudState::FailureOf(const HttpResponse& response, bool auth) {
    // Checked before the status, so that quitting is not reported as a network failure. Codes are
    // attached just for sign-in; other tasks carry the text alone.
    if (response.canceled)
        return CloudTask::Canceled();
    const std::string text = Describe(response);
    if (!auth)
        return CloudTask::Faulted(text);
    using Code = CloudTask::AuthError;
    const Code code = response.status == 0     ? Code::NetworkRequestFailed
                      : response.status == 429 ? Code::TooManyRequests
                      : response.status == 401 ? Code::InvalidUserToken
                      : response.status == 404 ? Code::InvalidApiKey
                                               : Code::Failure;
    return CloudTask::Faulted(text, code);
}

// The caller holds mutex. Before Configure it returns without setting the flag, so the file can
// still be read later.
void CloudState::LoadStoredUserLocked() {
    if (storedUserLoaded || !configured || settings.mode == CloudSettings::Mode::Off)
        return;
    // Set before the file is read, so a missing file is looked for once and not on every call.
    storedUserLoaded = true;
    if (!uid.empty())
        return;
    if (const auto user = CloudUserFile::Load(settings.dataDir, backendName)) {
        uid = user->uid;
        refreshToken = user->refreshToken;
    }
}

bool CloudState::TakeTokens(const HttpResponse& response) {
    const auto json = nlohmann::json::parse(response.body, nullptr, false);
    // Every field is checked before anything is stored, so a refused answer leaves the old user
    // and tokens as they were.
    if (!response.ok() || !json.is_object() || !json.contains("localId") ||
        !json["localId"].is_string() || !json.contains("idToken") || !json["idToken"].is_string() ||
        !json.contains("refreshToken") || !json["refreshToken"].is_string())
        return false;
    long seconds = 3600;
    if (json.contains("expiresIn")) {
        const auto& expires = json["expiresIn"];
        // The lifetime may come as text or as a number. Text that atol cannot read gives 0, which
        // is raised to one second below; other types keep the default hour.
        seconds = expires.is_string()   ? std::atol(expires.get<std::string>().c_str())
                  : expires.is_number() ? expires.get<long>()
                                        : seconds;
    }
    // Refreshed a tenth of its life before the end, so a request never carries a token
    // about to run out.
    const auto life = std::chrono::seconds(std::max(1L, seconds));
    std::lock_guard lock(mutex);
    uid = json["localId"].get<std::string>();
    idToken = json["idToken"].get<std::string>();
    refreshToken = json["refreshToken"].get<std::string>();
    // 3600 s gives a refresh after 3600 - 360 = 3240 s; below 10 s the integer division takes off
    // nothing. The steady clock keeps this right when the system time changes.
    idTokenRefreshAt = std::chrono::steady_clock::now() + life - life / 10;
    storedUserLoaded = true;
    return true;
}

void CloudState::NotifyTokenChanged(const std::string& event) {
    std::vector<std::function<void(const std::string&)>> listeners;
    {
        std::lock_guard lock(mutex);
        listeners = idTokenListeners;
    }
    for (const auto& listener : listeners)
        listener(event);
}

std::optional<std::string> CloudState::IdToken(const std::atomic<bool>& stop, bool force) {
    // Held through the request, so workers that need a token together queue here; after one
    // refresh the others find the new token and return it.
    std::lock_guard auth(authMutex);
    std::string refresh;
    {
        std::lock_guard lock(mutex);
        LoadStoredUserLocked();
        if (!force && !idToken.empty() && std::chrono::steady_clock::now() < idTokenRefreshAt)
            return idToken;
        refresh = refreshToken;
    }
    const auto root = Root();
    // With no user or no backend there is nothing to refresh, and NodeRequest then sends its
    // request without a token.
    if (refresh.empty() || root.empty())
        return std::nullopt;
    const auto answer =
        HttpTransfer::Perform(MakeRequest("POST", root + "auth/v1/token",
                                          nlohmann::json({{"refreshToken", refresh}}).dump()),
                              stop);
    if (!TakeTokens(answer)) {
        Log::Warning("Cloud: the id token could not be refreshed (" + Describe(answer) + ")");
        return std::nullopt;
    }
    std::string token, user;
    {
        std::lock_guard lock(mutex);
        token = idToken;
        user = uid;
    }
    // The auth lock is still held here, unlike after a sign-in, so a listener must not wait for a
    // request that needs a token.
    NotifyTokenChanged("refreshed for user " + user);
    return token;
}

HttpResponse CloudState::NodeRequest(const std::string& method, const std::string& path,
                                     const std::string& query, const std::string& body,
                                     const std::atomic<bool>& stop) {
    const auto root = Root();
    if (root.empty()) {
        HttpResponse none;
        none.error = "the cloud backend is not available";
        return none;
    }
    HttpResponse answer;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The second attempt forces a refresh, because a token that has just been refused may
        // still look fresh by the local clock.
        const auto token = IdToken(stop, attempt > 0);
        std::string url = root + EscapedPath(path) + ".json";
        std::string params = query;
        if (token)
            params += (params.empty() ? "" : "&") + ("auth=" + *token);
        // A query and a token give "scores.json?orderBy=...&auth=..."; without either the URL ends
        // at ".json".
        if (!params.empty())
            url += "?" + params;
        answer = HttpTransfer::Perform(MakeRequest(method, url, body), stop);
        // A token the server no longer takes (its clock ran ahead) is refreshed once.
        if (answer.status != 401 || !token)
            break;
    }
    return answer;
}

CloudState::~CloudState() {
    Shutdown();
}

void CloudState::Shutdown() {
    {
        // The flag changes under the mutex so that StreamLoop cannot miss it, but the join below
        // must run without the lock, since the loop takes it.
        std::lock_guard lock(mutex);
        streamStop = true;
    }
    streamWake.notify_all();
    if (stream.joinable())
        stream.join();
    // The pool stops before the embedded backend, because its jobs may be starting that backend or
    // talking to it. The destructor calls this again after an earlier shutdown, so each step has
    // to bear repeating.
    if (pool)
        pool->Stop();
    if (embedded)
        embedded->Stop();
}

void CloudState::Clear() {
    std::lock_guard lock(mutex);
    settings = {};
    configured = false;
    available = false;
    rootUrl.clear();
    backendName.clear();
    pool.reset();
    embedded.reset();
    uid.clear();
    refreshToken.clear();
    idToken.clear();
    idTokenRefreshAt = {};
    storedUserLoaded = false;
    authStateListeners.clear();
    idTokenListeners.clear();
    tokenReceivedListeners.clear();
    messageListeners.clear();
    sent = 0;
    failed = 0;
    // Lifts the stop left by Shutdown, so that a stream can start again after the next Configure
    // and check.
    streamStop = false;
    streamConnected = false;
    registrationToken.clear();
}

}  // namespace platform
