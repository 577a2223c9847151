/*
 * Loads the server's settings from a JSON file in the data folder, or creates that file with a
 * random secret when there is none. LoadOrCreate starts from the initial values of ServerSettings,
 * and ReadInt replaces one when the file names it. A file may therefore leave numbers out, but not
 * the secret. Each failure returns nothing, with an error that names the file.
 */
#include "server/lib/server_settings.h"

#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "server/lib/token_signer.h"

namespace cloudserver {
namespace {

constexpr const char* KEY_SECRET = "token_secret";

// A missing key counts as success and leaves out as it was. Both bounds are included.
bool ReadInt(const nlohmann::json& json, const char* key, std::int64_t low, std::int64_t high,
             std::int64_t& out, std::string& error) {
    if (!json.contains(key))
        return true;
    const auto& value = json[key];
    // The type comes first because get throws on text. A number too large for 64 signed bits turns
    // negative in get and fails the lower bound, which is 0 or more in each call here.
    if (!value.is_number_integer() || value.get<std::int64_t>() < low ||
        value.get<std::int64_t>() > high) {
        error = std::string(key) + " must be a whole number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    out = value.get<std::int64_t>();
    return true;
}

// A secret others can read is no secret: the file is kept to its owner.
void KeepPrivate(const std::string& path) {
    struct stat info {};
    // The mask picks the rights of group and others: 0640 & 077 is 040, so that file is cut back
    // to 0600.
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
        ::chmod(path.c_str(), 0600);
        platform::Log::Warning(path +
                               " was readable by others; it is now readable by its owner only");
    }
}

}  // namespace

std::optional<ServerSettings> ServerSettings::LoadOrCreate(const std::string& dataDir,
                                                           std::string& error) {
    std::error_code ec;
    // With ec passed in, a failure does not throw; a folder that could not be made shows when the
    // file cannot be written.
    std::filesystem::create_directories(dataDir, ec);
    ::chmod(dataDir.c_str(), 0700);
    const std::string path = dataDir + "/" + FILE_NAME;
    ServerSettings settings;
    // A new secret is made just for a missing file. One that is unreadable or malformed is an
    // error and is not overwritten, so its secret is not lost.
    if (!platform::AtomicFile::Exists(path)) {
        settings.tokenSecret = TokenSigner::RandomToken(32);
        // The names must match those read below, since an unknown name in the file is ignored
        // without a word.
        const nlohmann::json json = {
            {KEY_SECRET, settings.tokenSecret},
            {"id_token_seconds", settings.idTokenSeconds},
            {"max_score", settings.maxScore},
            {"signups_per_minute", settings.signupsPerMinute},
            {"writes_per_minute_per_user", settings.writesPerMinutePerUser},
            {"writes_per_minute_per_address", settings.writesPerMinutePerAddress},
            {"request_seconds", settings.requestSeconds},
            {"max_streams", settings.maxStreams},
            {"stream_keepalive_seconds", settings.streamKeepAliveSeconds}};
        if (!platform::AtomicFile::Write(path, json.dump(2) + "\n", 0600)) {
            error = "cannot write " + path;
            return std::nullopt;
        }
        return settings;
    }
    // Done before the contents are looked at, so a file refused below has been closed to others as
    // well.
    KeepPrivate(path);
    const auto text = platform::AtomicFile::Read(path);
    if (!text) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    const auto json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    // Text that does not parse gives a discarded value, which is no object, so this covers broken
    // JSON too. The order keeps the secret from being read before it is known to be a string.
    if (!json.is_object() || !json.contains(KEY_SECRET) || !json[KEY_SECRET].is_string() ||
        json[KEY_SECRET].get<std::string>().size() < 16) {
        error = path + " is not a settings object with a token_secret of 16 characters or more";
        return std::nullopt;
    }
    settings.tokenSecret = json[KEY_SECRET].get<std::string>();
    // The chain stops at the first bad number, so error holds a single reason, to which the path
    // is added. The longest token life is 86400 * 7 = 604800 seconds, or seven days. A rate of 0
    // is in range and means no bound to RateLimiter.
    if (!ReadInt(json, "id_token_seconds", 60, 86400 * 7, settings.idTokenSeconds, error) ||
        !ReadInt(json, "max_score", 0, 2147483647, settings.maxScore, error) ||
        !ReadInt(json, "signups_per_minute", 0, 1000000, settings.signupsPerMinute, error) ||
        !ReadInt(json, "writes_per_minute_per_user", 0, 1000000, settings.writesPerMinutePerUser,
                 error) ||
        !ReadInt(json, "writes_per_minute_per_address", 0, 100000000,
                 settings.writesPerMinutePerAddress, error) ||
        !ReadInt(json, "request_seconds", 1, 3600, settings.requestSeconds, error) ||
        !ReadInt(json, "max_streams", 0, 10000, settings.maxStreams, error) ||
        !ReadInt(json, "stream_keepalive_seconds", 1, 3600, settings.streamKeepAliveSeconds,
                 error)) {
        error = path + ": " + error;
        return std::nullopt;
    }
    return settings;
}

}  // namespace cloudserver
