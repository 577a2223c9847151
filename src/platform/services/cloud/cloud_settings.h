#pragma once

#include <chrono>
#include <string>

namespace platform {

// Which backend the game talks to and how patiently. With no URL the game runs the server
// library in its own process (127.0.0.1, a free port, its database in the data folder).
struct CloudSettings {
    enum class Mode { Embedded, Remote, Off };

    Mode mode = Mode::Embedded;
    std::string url;      // the hosted server's root URL, for Remote
    std::string dataDir;  // where the stored user (and the embedded database) live
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
    // The message stream: a server quiet for this long has gone, and after a drop the
    // client waits from the first delay, doubling, up to the last.
    std::chrono::milliseconds streamIdleLimit{45000};
    std::chrono::milliseconds reconnectFirst{1000};
    std::chrono::milliseconds reconnectLast{30000};
    std::size_t workers = 4;

    // The settings a command line gives: `--cloud off`, else `--cloud-url URL`, else
    // MORVALE_CLOUD_URL, else the embedded backend.
    static CloudSettings FromCommandLine(const std::string& urlFlag, bool off,
                                         const std::string& dataDir);
};

}  // namespace platform
