#pragma once

#include <memory>
#include <string>

namespace cloudserver {
class CloudServer;
}

namespace platform {

// The server library run inside the game: 127.0.0.1 on a free port, its database and
// settings in the data folder's "cloud" folder, and the game's own clock, so a script's
// `clock` and the server's ranking week agree.
class EmbeddedBackend {
public:
    ~EmbeddedBackend();

    // Null, with `error`, when it cannot start.
    static std::unique_ptr<EmbeddedBackend> Start(const std::string& dataDir, std::string& error);
    std::string RootUrl() const;
    void Stop();

private:
    EmbeddedBackend() = default;
    std::unique_ptr<cloudserver::CloudServer> server_;
};

}  // namespace platform
