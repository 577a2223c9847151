#pragma once

#include <optional>
#include <string>

namespace platform {

// The signed-in user kept across runs: its id and refresh token, for one backend, in
// cloud_user.json in the data folder (written atomically, readable by its owner only).
// The short-lived id token is never written.
struct CloudUserFile {
    std::string backend;  // "embedded", or the hosted server's root URL
    std::string uid;
    std::string refreshToken;

    static constexpr const char* FILE_NAME = "cloud_user.json";

    // Nothing when no user of `backend` is stored (a damaged file counts as none).
    static std::optional<CloudUserFile> Load(const std::string& dataDir,
                                             const std::string& backend);
    bool Save(const std::string& dataDir) const;
};

}  // namespace platform
