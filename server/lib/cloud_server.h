#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/lib/server_clock.h"
#include "server/lib/server_log.h"

namespace cloudserver {

class Storage;
class TokenSigner;
class WriteMeter;
struct ServerSettings;

// The cloud backend as one object: the JSON tree over HTTP with its access rules,
// anonymous accounts, remote configuration and the message streams, stored in one data
// folder. The standalone program and the game's embedded backend both run this.
class CloudServer {
public:
    struct Options {
        std::string dataDir;
        std::string host = "127.0.0.1";
        int port = 0;  // 0 picks a free port
        ServerClock::Source clock = ServerClock::System();
        // Both set: HTTPS with this certificate chain and key (PEM files).
        std::string tlsCert;
        std::string tlsKey;
        // A lower score bound than the settings file's, for this run.
        std::optional<std::int64_t> maxScore;
        // How often stored messages are looked for.
        int messagePollMilliseconds = 200;
        ServerLog log;
        // One line per request (method, path without its query, status).
        bool accessLog = false;
        // Refused requests are logged at most once per client and status in this time.
        std::chrono::seconds refusalLogInterval{60};
        // Threads for requests, and a bound on open message streams below the settings'
        // (each holds a thread): a server inside the game serves one player.
        std::size_t requestThreads = 16;
        std::optional<std::int64_t> maxStreams;
        // Another store than the data folder's SQLite file (one that several servers share).
        std::function<std::unique_ptr<Storage>(std::string& error)> openStorage;
        // Servers sharing a store share the secret their tokens are signed with.
        std::optional<std::string> tokenSecret;
    };

    explicit CloudServer(Options options);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Opens the storage and the settings and starts listening on a thread of its own;
    // false with `error` when any of it fails.
    bool Start(std::string& error);
    // Stops listening, closes the message streams and waits for requests in progress.
    void Stop();

    int port() const;
    // "http://HOST:PORT/" (https with TLS), the root every path is appended to.
    std::string RootUrl() const;

    Storage& storage();
    const ServerSettings& settings() const;
    const TokenSigner& signer() const;
    // The writes this server has acknowledged.
    const WriteMeter& writes() const;

    // The database file inside a data folder.
    static std::string DatabaseFile(const std::string& dataDir);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cloudserver
