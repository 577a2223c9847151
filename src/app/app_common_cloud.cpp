// The shell's access to the cloud backend. Completions of the platform's client arrive on
// its worker threads and are passed on there, as the backend SDK's would be; the routine
// of Cloud_FetchWithURL and the configuration's rows are the main thread's.
#include <map>
#include <memory>
#include <mutex>

#include "app/app_common.h"
#include "platform/core/folders.h"
#include "platform/core/main_thread_queue.h"
#include "platform/host/application.h"
#include "platform/services/analytics.h"
#include "platform/services/cloud/cloud_client.h"
#include "player/ext/extension_method.h"
#include "static_data/remote_config.h"

namespace App {
namespace {

using platform::CloudClient;
using platform::CloudTask;

// The answer of a web GET, handed from the worker to the routine that waits for it.
struct FetchState {
    // Guards done and response together, since the worker writes them while the routine polls.
    std::mutex mutex;
    bool done = false;
    platform::HttpResponse response;
};

// Adapts a yes-or-no callback to the client's completion type. Cancelled and failed tasks both
// arrive as false, and the error details are not passed on. An empty callback is accepted.
CloudClient::Done Reporting(AppCommon::CALLBACK_BOOLEAN callback) {
    return [callback = std::move(callback)](const CloudTask& task) {
        if (callback)
            callback(task.completed());
    };
}

}  // namespace

// Configures the client on the first call and returns at once afterwards, so the operations can
// each call it without caring who came first. With no application running it uses an empty URL and
// leaves the cloud switched on.
void AppCommon::EnsureCloudConfigured() {
    if (CloudClient::configured())
        return;
    auto* app = platform::Application::Current();
    const std::string url = app != nullptr ? app->options().cloudUrl : std::string();
    const bool off = app != nullptr && app->options().cloudOff;
    CloudClient::Configure(platform::CloudSettings::FromCommandLine(
        url, off, platform::Folders::PersistentDataPath()));
    // The quit never waits for the network: requests still out are cancelled.
    if (app != nullptr)
        app->AddQuitListener([] { CloudClient::Shutdown(); });
}

bool AppCommon::IsCloudAvailable() {
    return dependencyStatus_ == DependencyStatus::Available;
}

std::string AppCommon::CLOUD_UID() {
    // The lock stays held through the lookup, and std::mutex is not recursive: nothing called from
    // here may come back to CLOUD_UID, SetCLOUD_UID or ResetStatics on the same thread.
    std::lock_guard lock(cloudUidMutex_);
    // Empty means "not known yet", so the client is asked again on each call until it reports a
    // user; after that the stored id is returned.
    if (_cloudUid.empty()) {
        EnsureCloudConfigured();
        if (const auto current = CloudClient::CurrentUserId())
            _cloudUid = *current;
    }
    return _cloudUid;
}

void AppCommon::SetCLOUD_UID(std::string uid) {
    std::lock_guard lock(cloudUidMutex_);
    _cloudUid = std::move(uid);
}

void AppCommon::Cloud_Prepare() {
    EnsureCloudConfigured();
    CloudClient::Prepare();
}

void AppCommon::Cloud_Init(CALLBACK_BOOLEAN callback) {
    platform::Log::Info("Cloud_Init: checking the cloud backend's dependencies");
    EnsureCloudConfigured();
    CloudClient::CheckDependencies([callback = std::move(callback)](bool available) {
        // Stored before the callback runs, so a caller that continues from there, for instance
        // into Cloud_InitRemoteConfig, already sees the new status.
        dependencyStatus_ =
            available ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
        if (callback)
            callback(IsCloudAvailable());
        // Logged as an error, so it also reaches crash reporting through LogMessageReceiver once
        // the shell has subscribed.
        if (!available)
            platform::Log::Error("Cloud_Init: the cloud backend is unavailable (UnavailableOther)");
    });
}

void AppCommon::Cloud_LoginAnonymous(CALLBACK_BOOLEAN callback) {
    platform::Log::Info("Cloud_LoginAnonymous");
    EnsureCloudConfigured();
    if (const auto current = CloudClient::CurrentUserId())
        platform::Log::Info("auth.CurrentUser " + *current);
    // Subscribed on every call, as the backend SDK's handlers are: a second call doubles them.
    CloudClient::AddAuthStateListener([] {
        // The listener may run on a worker thread; the analytics settings are handed to the main
        // thread.
        platform::MainThreadQueue::Post([] {
            platform::Analytics::SetAnalyticsCollectionEnabled(true);
            platform::Analytics::SetUserProperty("sign_up_method", "Anonymous");
        });
    });
    CloudClient::AddIdTokenListener(
        [](const std::string& event) { platform::Log::Info("IdTokenChanged " + event); });
    CloudClient::SignInAnonymously(
        [callback = std::move(callback)](const CloudTask& task, std::optional<std::string> uid) {
            // The id is stored before the callback, so a caller told of the sign-in can read
            // CLOUD_UID straight away.
            if (task.completed() && uid)
                SetCLOUD_UID(*uid);
            const bool signedIn = LogTaskCompletion(task, "Sign-in");
            if (callback)
                callback(signedIn);
        });
}

// Failures are written at info level, which LogMessageReceiver ignores, so they do not become
// crash reports.
bool AppCommon::LogTaskCompletion(const CloudTask& task, const std::string& operation) {
    switch (task.status) {
        case CloudTask::Status::Canceled:
            platform::Log::Info(operation + " canceled.");
            return false;
        case CloudTask::Status::Faulted:
            platform::Log::Info(operation + " encounted an error.");
            for (const auto& error : task.errors) {
                // Only errors that carry an auth code get the "AuthError.<name>: " prefix; others
                // are logged with their message alone.
                const std::string code = error.authCode
                                             ? std::string("AuthError.") +
                                                   CloudTask::AuthErrorName(*error.authCode) + ": "
                                             : std::string();
                platform::Log::Info(code + error.message);
            }
            return false;
        case CloudTask::Status::Completed:
            platform::Log::Info(operation + " completed");
            return true;
        // A task still running has no outcome: nothing is logged and the result is false.
        case CloudTask::Status::Running:
            break;
    }
    return false;
}

void AppCommon::Cloud_SetDataBase(CALLBACK_BOOLEAN callback, std::string /*url*/, std::string path,
                                  std::string value) {
    EnsureCloudConfigured();
    CloudClient::SetValue(path, value, Reporting(std::move(callback)));
}

void AppCommon::Cloud_SyncDataBase(CALLBACK_BOOLEAN callback, std::string /*url*/, std::string path,
                                   std::string json) {
    platform::Log::Info("Cloud_SyncDataBase " + path);
    EnsureCloudConfigured();
    CloudClient::SetRawJson(path, json, Reporting(std::move(callback)));
}

void AppCommon::Cloud_SyncUserData(CALLBACK_BOOLEAN callback, std::string /*url*/,
                                   std::string json) {
    // A copy taken under the lock, so a sign-in on another thread cannot change the path while it
    // is built. The call also configures the client if no id was stored.
    const std::string uid = CLOUD_UID();
    // With no user there is no node to write: the method returns and the callback is not called,
    // so callers must not wait for it.
    if (VelkUtil::ExtensionMethod::IsNullOrEmpty(uid))
        return;
    CloudClient::SetRawJson("users/" + uid, json, Reporting(std::move(callback)));
}

void AppCommon::Cloud_FetchDataBase(CALLBACK_SNAPSHOT onComplete, CALLBACK_VOID onFail,
                                    std::string /*url*/, std::string path) {
    EnsureCloudConfigured();
    CloudClient::Read(path,
                      [onComplete = std::move(onComplete), onFail = std::move(onFail)](
                          const CloudTask& task, std::optional<platform::DatabaseSnapshot> node) {
                          // One outcome per read: a completed task that brings no node counts as a
                          // failure and goes to onFail.
                          if (task.completed() && node) {
                              if (onComplete)
                                  onComplete(*node);
                          } else if (onFail) {
                              onFail();
                          }
                      });
}

void AppCommon::Cloud_RemoveDataBase(CALLBACK_BOOLEAN callback, std::string /*url*/,
                                     std::string path) {
    EnsureCloudConfigured();
    CloudClient::Remove(path, Reporting(std::move(callback)));
}

void AppCommon::Cloud_FetchWithURL(CALLBACK_STRING callback, std::string url) {
    StartRoutine(Co_FetchWithURL(std::move(callback), std::move(url)));
}

// Bridges a worker's answer to the main thread by polling shared state once per frame. The
// arguments are values because the coroutine outlives its caller.
platform::Routine AppCommon::Co_FetchWithURL(CALLBACK_STRING callback, std::string url) {
    EnsureCloudConfigured();
    // Shared ownership lets the worker deliver its answer even if the routine has been stopped and
    // its frame destroyed.
    auto state = std::make_shared<FetchState>();
    CloudClient::FetchUrl(url, [state](const platform::HttpResponse& response) {
        std::lock_guard lock(state->mutex);
        state->response = response;
        state->done = true;
    });
    for (;;) {
        {
            // The inner scope releases the lock before co_await; holding it across a frame would
            // block the worker that has to set done.
            std::lock_guard lock(state->mutex);
            if (state->done)
                break;
        }
        co_await platform::NextFrame();
    }
    // Read without the lock: the response was written before done became true under the same
    // mutex, so it is complete here.
    if (!state->response.ok())
        co_return;
    if (callback)
        callback(state->response.body);
}

void AppCommon::Cloud_RegistMessage(CALLBACK_BOOLEAN /*callback*/) {
    EnsureCloudConfigured();
    // The topic subscription waits for the token, so it is made from the listener and not directly
    // here.
    CloudClient::AddTokenReceivedListener([] {
        platform::Log::Info("Received Registration Token");
        CloudClient::SubscribeTopic("/topics/all");
    });
    CloudClient::AddMessageReceivedListener([](const std::string& from) {
        platform::Log::Info("Received a new message from: " + from);
    });
}

// The callback's thread depends on the outcome: the caller's own when the backend is unavailable,
// the client's when the fetch fails, and the main thread on success.
void AppCommon::Cloud_InitRemoteConfig(CALLBACK_BOOLEAN callback) {
    platform::Log::Info("Cloud_InitRemoteConfig");
    if (!IsCloudAvailable()) {
        if (callback)
            callback(false);
        return;
    }
    // The in-app defaults: what the table says now, for every key the operator leaves unset.
    using Statics::RemoteConfig;
    std::map<std::string, std::string> defaults;
    // Covers the ids from 1 up to but not including MAX; 0 is skipped. The table is read here,
    // before the fetch starts, so this method belongs on the main thread too.
    for (int n = 1; n < static_cast<int>(RemoteConfig::ID::MAX); ++n) {
        const auto id = static_cast<RemoteConfig::ID>(n);
        defaults[VelkUtil::EnumNames::NameOrNumber(id)] = RemoteConfig::Get(id);
    }
    CloudClient::FetchConfig([defaults, callback = std::move(callback)](
                                 const CloudTask& task, std::map<std::string, std::string> values) {
        // A failed fetch leaves the table's rows as they were.
        if (!task.completed()) {
            if (callback)
                callback(false);
            return;
        }
        auto merged = defaults;
        // Only keys the table already has are taken over. Defaults {A:"1", B:"2"} with fetched
        // {B:"5", C:"9"} merge to {A:"1", B:"5"}.
        for (const auto& [key, value] : values) {
            if (merged.count(key) != 0)
                merged[key] = value;
        }
        // The tables belong to the main thread: the rows change there, then the caller hears.
        platform::MainThreadQueue::Post([merged = std::move(merged), callback] {
            RemoteConfig::Apply(merged);
            if (callback)
                callback(true);
        });
    });
}

}  // namespace App
