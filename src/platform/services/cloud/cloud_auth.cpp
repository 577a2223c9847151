/*
 * Signs the user in anonymously on a pool worker and reports who the current user is. A sign-in
 * copies the stored refresh token out of the shared state, exchanges it or signs up, lets
 * TakeTokens store the answer, saves the user for the next run, and then tells the listeners and
 * the caller. The auth lock covers the whole exchange and is taken before the state's lock, which
 * is held just for short copies and never across a request or a callback.
 */
#include "platform/core/log.h"
#include "platform/services/cloud/cloud_client.h"
#include "platform/services/cloud/cloud_state.h"
#include "platform/services/cloud/cloud_user_file.h"
#include "platform/services/cloud/http_transfer.h"

namespace platform {
namespace {

// The stored user signs in again with its refresh token; a backend that no longer knows
// it (a wiped or another server) answers 401, and a new user is signed up instead.
HttpResponse SignIn(CloudState& state, const std::string& root, const std::string& refresh,
                    const std::atomic<bool>& stop) {
    if (!refresh.empty()) {
        const auto again = HttpTransfer::Perform(
            state.MakeRequest("POST", root + "auth/v1/token",
                              nlohmann::json({{"refreshToken", refresh}}).dump()),
            stop);
        // Any other answer is returned as it is, including status 0 when none came: being offline
        // must not replace the stored user with a new one.
        if (again.status != 401)
            return again;
        Log::Warning("Cloud: the backend no longer knows the stored user; signing up anew");
    }
    return HttpTransfer::Perform(state.MakeRequest("POST", root + "auth/v1/signup", "{}"), stop);
}

}  // namespace

std::optional<std::string> CloudClient::CurrentUserId() {
    auto& state = CloudState::Get();
    std::lock_guard lock(state.mutex);
    // The user file may not have been read yet, so a user from an earlier run is found here before
    // any sign-in.
    state.LoadStoredUserLocked();
    if (state.uid.empty())
        return std::nullopt;
    return state.uid;
}

void CloudClient::SignInAnonymously(SignedIn done) {
    auto& state = CloudState::Get();
    state.Submit([&state, done = std::move(done)](const std::atomic<bool>& stop) {
        CloudTask task;
        std::optional<std::string> uid;
        {
            // IdToken refreshes under the same lock, so a sign-in and a refresh cannot use the
            // same refresh token at once.
            std::lock_guard auth(state.authMutex);
            std::string refresh, root, dataDir, backend;
            {
                std::lock_guard lock(state.mutex);
                state.LoadStoredUserLocked();
                refresh = state.refreshToken;
                root = state.rootUrl;
                dataDir = state.settings.dataDir;
                backend = state.backendName;
            }
            if (root.empty()) {
                task = CloudTask::Faulted("the cloud backend is not available",
                                          CloudTask::AuthError::NetworkRequestFailed);
            } else {
                const auto answer = SignIn(state, root, refresh, stop);
                if (state.TakeTokens(answer)) {
                    // TakeTokens locks this mutex itself, so it must have returned before the lock
                    // is taken here.
                    std::lock_guard lock(state.mutex);
                    uid = state.uid;
                    // A failed save is just logged: the user is signed in for this run, and the
                    // task still completes.
                    if (!CloudUserFile{backend, state.uid, state.refreshToken}.Save(dataDir))
                        Log::Warning("Cloud: the signed-in user could not be stored");
                    task = CloudTask::Completed();
                } else {
                    task = CloudState::FailureOf(answer, true);
                    // FailureOf would describe a 200 as "the server answered 200", so an answer
                    // that succeeded but lacks a needed field gets its own text.
                    if (answer.ok())
                        task = CloudTask::Faulted("the sign-in answer is malformed",
                                                  CloudTask::AuthError::Failure);
                }
            }
        }
        // Both locks are released by now, so a listener may call back into the client. uid was set
        // on the path that completed the task, so it has a value here.
        if (task.completed()) {
            std::vector<std::function<void()>> listeners;
            {
                std::lock_guard lock(state.mutex);
                listeners = state.authStateListeners;
            }
            for (const auto& listener : listeners)
                listener();
            state.NotifyTokenChanged("signed in as user " + *uid);
        }
        if (done)
            done(task, uid);
        return task.completed();
    });
}

void CloudClient::AddAuthStateListener(std::function<void()> listener) {
    auto& state = CloudState::Get();
    std::lock_guard lock(state.mutex);
    state.authStateListeners.push_back(std::move(listener));
}

void CloudClient::AddIdTokenListener(std::function<void(const std::string& event)> listener) {
    auto& state = CloudState::Get();
    std::lock_guard lock(state.mutex);
    state.idTokenListeners.push_back(std::move(listener));
}

}  // namespace platform
