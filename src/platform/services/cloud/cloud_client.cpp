/*
 * Turns the backend on and off and finds out whether it can be used. Configure builds the worker
 * pool, CheckDependencies then settles the root URL and the available flag that later requests
 * rely on, and Shutdown followed by Clear undoes both. Work goes to the pool as jobs that capture
 * the one CloudState by reference and copy what they need under its lock. The embedded backend is
 * started by whichever comes first, Prepare or the check, with the auth lock keeping the two
 * apart.
 */
#include "platform/services/cloud/cloud_client.h"

#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/services/cloud/cloud_state.h"
#include "platform/services/cloud/http_transfer.h"

namespace platform {
namespace {

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Workers, "CloudClient", &CloudClient::Reset);

// Under the auth lock, which the sign-in holds while it reads the backend.
bool StartEmbedded(CloudState& state, const CloudSettings& settings) {
    // A failed start leaves the pointer null, so the next call tries again; a running backend is
    // reused.
    if (state.embedded == nullptr) {
        std::string error;
        state.embedded = EmbeddedBackend::Start(settings.dataDir, error);
        if (state.embedded == nullptr)
            Log::Error("Cloud: the embedded backend could not start: " + error);
    }
    return state.embedded != nullptr;
}

}  // namespace

void CloudClient::Configure(CloudSettings settings) {
    auto& state = CloudState::Get();
    // Shutdown ends the threads before Clear drops what they use. Clear also empties the listener
    // lists, so listeners have to be added again after a second Configure.
    if (state.configured) {
        state.Shutdown();
        state.Clear();
    }
    std::lock_guard lock(state.mutex);
    // The mode, URL and worker count are read before the settings are moved from. The name ties a
    // stored user to its backend.
    state.backendName =
        settings.mode == CloudSettings::Mode::Remote ? settings.url : std::string("embedded");
    state.pool = std::make_unique<HttpPool>(settings.workers);
    state.settings = std::move(settings);
    state.configured = true;
}

bool CloudClient::configured() {
    auto& state = CloudState::Get();
    std::lock_guard lock(state.mutex);
    return state.configured;
}

void CloudClient::Prepare() {
    auto& state = CloudState::Get();
    std::lock_guard lock(state.mutex);
    if (!state.configured || state.settings.mode != CloudSettings::Mode::Embedded)
        return;
    // Straight to the pool: a start-up step, not a request the counters report.
    state.pool->Submit([&state, settings = state.settings](const std::atomic<bool>& stop) {
        if (stop)
            return;
        // The settings were copied into the job, so it needs no state lock here. The result is not
        // kept: after a failure the check makes its own attempt.
        std::lock_guard auth(state.authMutex);
        StartEmbedded(state, settings);
    });
}

void CloudClient::CheckDependencies(std::function<void(bool available)> done) {
    auto& state = CloudState::Get();
    state.Submit([&state, done = std::move(done)](const std::atomic<bool>& stop) {
        CloudSettings settings;
        bool configured = false;
        {
            std::lock_guard lock(state.mutex);
            settings = state.settings;
            configured = state.configured;
        }
        std::string root;
        // Without a pool Submit runs this at once with stop already set, so the caller still gets
        // its callback, with false.
        bool ok = !stop && configured;
        if (ok && settings.mode == CloudSettings::Mode::Remote) {
            // rfind with position 0 matches only at the start, so this tests the prefix. A hosted
            // server is judged by its URL alone; whether it answers shows in the first request.
            const bool web =
                settings.url.rfind("http://", 0) == 0 || settings.url.rfind("https://", 0) == 0;
            if (!web)
                Log::Error("Cloud: the cloud URL must start with http:// or https://");
            ok = web;
            root = settings.url;
        } else if (ok && settings.mode == CloudSettings::Mode::Embedded) {
            std::lock_guard auth(state.authMutex);
            ok = StartEmbedded(state, settings);
            root = ok ? state.embedded->RootUrl() : "";
        } else {
            ok = false;
        }
        {
            // The flag and the URL change under one lock, so a reader never sees the backend
            // available with an empty root.
            std::lock_guard lock(state.mutex);
            state.available = ok;
            state.rootUrl = ok ? root : "";
        }
        // Listeners added before the check could not open the stream yet, so it is tried again
        // here, after the lock that StartStreamIfWanted takes itself has been released.
        if (ok)
            state.StartStreamIfWanted();
        if (done)
            done(ok);
        return ok;
    });
}

bool CloudClient::available() {
    auto& state = CloudState::Get();
    std::lock_guard lock(state.mutex);
    return state.available;
}

std::string CloudClient::RootUrl() {
    return CloudState::Get().Root();
}

void CloudClient::FetchUrl(const std::string& url, std::function<void(const HttpResponse&)> done) {
    auto& state = CloudState::Get();
    state.Submit([&state, url, done = std::move(done)](const std::atomic<bool>& stop) {
        // Needs the pool but not the backend, so it works before the check has passed and with the
        // cloud mode off.
        const auto answer = HttpTransfer::Perform(state.MakeRequest("GET", url), stop);
        if (done)
            done(answer);
        return answer.ok();
    });
}

nlohmann::json CloudClient::Snapshot() {
    auto& state = CloudState::Get();
    std::lock_guard lock(state.mutex);
    state.LoadStoredUserLocked();
    const std::size_t pending = state.pool ? state.pool->Pending() : 0;
    return {{"available", state.available}, {"url", state.rootUrl},          {"uid", state.uid},
            {"sent", state.sent.load()},    {"failed", state.failed.load()}, {"pending", pending}};
}

bool CloudClient::WaitIdle(std::chrono::milliseconds timeout) {
    auto& state = CloudState::Get();
    HttpPool* pool = nullptr;
    {
        // The lock is dropped before waiting, because pending jobs take it themselves and could
        // not finish otherwise.
        std::lock_guard lock(state.mutex);
        pool = state.pool.get();
    }
    return pool == nullptr || pool->WaitIdle(timeout);
}

void CloudClient::Shutdown() {
    CloudState::Get().Shutdown();
}

void CloudClient::Reset() {
    auto& state = CloudState::Get();
    state.Shutdown();
    state.Clear();
}

}  // namespace platform
