/*
 * Reads and writes the stored user as one JSON object of three strings. Save writes the keys that
 * Load looks up, so the two must change together. Load gives a user back only when the id and
 * token are there and the backend matches, so a token kept for one backend is not returned for
 * another.
 */
#include "platform/services/cloud/cloud_user_file.h"

#include <nlohmann/json.hpp>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"

namespace platform {

std::optional<CloudUserFile> CloudUserFile::Load(const std::string& dataDir,
                                                 const std::string& backend) {
    const auto text = AtomicFile::Read(dataDir + "/" + FILE_NAME);
    if (!text)
        return std::nullopt;
    // Text that does not parse gives a discarded value, which is no object, so each field below
    // comes out empty.
    const auto json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    const auto field = [&json](const char* key) {
        return json.is_object() && json.contains(key) && json[key].is_string()
                   ? json[key].get<std::string>()
                   : std::string();
    };
    CloudUserFile user{field("backend"), field("uid"), field("refreshToken")};
    if (user.uid.empty() || user.refreshToken.empty()) {
        Log::Warning(std::string("Cloud: ") + FILE_NAME + " holds no user; signing up anew");
        return std::nullopt;
    }
    if (user.backend != backend)
        return std::nullopt;
    return user;
}

bool CloudUserFile::Save(const std::string& dataDir) const {
    const nlohmann::json json = {
        {"backend", backend}, {"uid", uid}, {"refreshToken", refreshToken}};
    return AtomicFile::Write(dataDir + "/" + FILE_NAME, json.dump(), 0600);
}

}  // namespace platform
