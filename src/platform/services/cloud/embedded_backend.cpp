/*
 * Runs the cloud server library inside the process and hands out its address. Start fills in the
 * options, creates the server and starts it; an object is returned only when that worked, so
 * RootUrl can count on a server being there. Destroying the object stops the server.
 */
#include "platform/services/cloud/embedded_backend.h"

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "server/lib/cloud_server.h"

namespace platform {

EmbeddedBackend::~EmbeddedBackend() {
    Stop();
}

std::unique_ptr<EmbeddedBackend> EmbeddedBackend::Start(const std::string& dataDir,
                                                        std::string& error) {
    cloudserver::CloudServer::Options options;
    options.dataDir = dataDir + "/cloud";
    options.host = "127.0.0.1";
    // Port 0 lets the system pick a free one, so the address has to be asked from RootUrl after
    // the start.
    options.port = 0;
    // The game's wall clock is local time; read as UTC it names the player's own week,
    // which the server's zone window always holds.
    options.clock = [] {
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                Clock::Now().time_since_epoch()));
    };
    options.log = [](cloudserver::ServerLogLevel level, std::string_view line) {
        const std::string text = "Cloud server: " + std::string(line);
        switch (level) {
            case cloudserver::ServerLogLevel::Info:
                Log::Info(text);
                break;
            case cloudserver::ServerLogLevel::Warning:
                Log::Warning(text);
                break;
            case cloudserver::ServerLogLevel::Error:
                Log::Error(text);
                break;
        }
    };
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<EmbeddedBackend> backend(new EmbeddedBackend());
    backend->server_ = std::make_unique<cloudserver::CloudServer>(options);
    // A failed start destroys `backend`, and its destructor calls Stop on the server that did not
    // start.
    if (!backend->server_->Start(error))
        return nullptr;
    return backend;
}

std::string EmbeddedBackend::RootUrl() const {
    return server_->RootUrl();
}

void EmbeddedBackend::Stop() {
    if (server_)
        server_->Stop();
}

}  // namespace platform
