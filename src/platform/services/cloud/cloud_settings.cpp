/*
 * Chooses the backend in a fixed order: off wins over the flag, the flag over the environment, and
 * with no URL the embedded mode stays.
 */
#include "platform/services/cloud/cloud_settings.h"

#include <cstdlib>

namespace platform {

CloudSettings CloudSettings::FromCommandLine(const std::string& urlFlag, bool off,
                                             const std::string& dataDir) {
    CloudSettings settings;
    settings.dataDir = dataDir;
    if (off) {
        settings.mode = Mode::Off;
        return settings;
    }
    std::string url = urlFlag;
    if (url.empty()) {
        const char* variable = std::getenv("MORVALE_CLOUD_URL");
        // getenv gives null for an unset variable, which a std::string must not be built from.
        url = variable != nullptr ? variable : "";
    }
    if (!url.empty()) {
        settings.mode = Mode::Remote;
        // Paths are appended to the root directly.
        settings.url = url.back() == '/' ? url : url + "/";
    }
    return settings;
}

}  // namespace platform
