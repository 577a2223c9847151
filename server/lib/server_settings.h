#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cloudserver {

// The operator's settings, in settings.json in the server's data folder. The first start
// writes the file with a fresh token secret, readable by its owner only; later starts read
// it, so tokens stay valid across restarts.
struct ServerSettings {
    std::string tokenSecret;
    std::int64_t idTokenSeconds = 3600;
    std::int64_t maxScore = 2147483647;
    // Anonymous sign-ups one address may make per minute; 0 for no bound.
    std::int64_t signupsPerMinute = 60;
    // Database writes per minute by one user, and by one client address (a household or an
    // office behind one address shares it); 0 for no bound.
    std::int64_t writesPerMinutePerUser = 120;
    std::int64_t writesPerMinutePerAddress = 3000;
    // Seconds a client may take to send one whole request; a slower one is cut off, so a
    // trickle of bytes cannot hold a request thread.
    std::int64_t requestSeconds = 10;
    // Message streams open at once; each holds one of the server's threads.
    std::int64_t maxStreams = 64;
    std::int64_t streamKeepAliveSeconds = 15;

    static constexpr const char* FILE_NAME = "settings.json";

    // Nothing, with `error`, when the file is unreadable or malformed (it is then left as
    // it is, for the operator to mend).
    static std::optional<ServerSettings> LoadOrCreate(const std::string& dataDir,
                                                      std::string& error);
};

}  // namespace cloudserver
