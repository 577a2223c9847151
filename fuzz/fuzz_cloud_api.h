#pragma once
// What the cloud server's fuzz targets share: one in-process server over a temporary SQLite
// file with a signed-in user.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/core/log.h"
#include "server/lib/cloud_api.h"
#include "server/lib/message_hub.h"
#include "server/lib/server_clock.h"
#include "server/lib/server_settings.h"
#include "server/lib/sqlite_storage.h"
#include "server/lib/token_signer.h"

namespace fuzzing {

// No limits on sign-ups or writes, so every input meets the rules rather than a rate limit.
struct FuzzServer {
    explicit FuzzServer(const std::string& name) {
        platform::Log::SetEchoToStderr(false);
        const auto dir = std::filesystem::temp_directory_path() /
                         ("morvale-" + name + "-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::string error;
        settings = *cloudserver::ServerSettings::LoadOrCreate(dir.string(), error);
        settings.signupsPerMinute = 0;
        settings.writesPerMinutePerUser = 0;
        settings.writesPerMinutePerAddress = 0;
        storage = cloudserver::SqliteStorage::Open(dir.string() + "/cloud.db", error);
        signer = std::make_unique<cloudserver::TokenSigner>(settings.tokenSecret);
        hub = std::make_unique<cloudserver::MessageHub>(*storage, 4, std::chrono::seconds(1));
        const auto clock = *cloudserver::ServerClock::Parse("2027-01-05 12:00:00");
        api = std::make_unique<cloudserver::CloudApi>(
            *storage, settings, *signer, *hub, [clock] { return clock; }, settings.maxScore);
        const auto signup = api->Handle({"POST", "/auth/v1/signup", {}, "{}", "fuzz"});
        const auto json = nlohmann::json::parse(signup.body);
        token = json["idToken"];
        uid = json["localId"];
    }

    // "PATH?QUERY" (pairs split on & and =, already decoded); "$UID" in the path becomes the
    // user's id, and the user's token rides along unless the query gives one.
    void FillTarget(std::string_view target, cloudserver::CloudApi::Request& request) const {
        const auto question = target.find('?');
        request.path = std::string(target.substr(0, question));
        for (auto at = request.path.find("$UID"); at != std::string::npos;
             at = request.path.find("$UID"))
            request.path.replace(at, 4, uid);
        auto query =
            question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
        while (!query.empty()) {
            const auto pair = query.substr(0, query.find('&'));
            const auto eq = pair.find('=');
            request.params.emplace(
                std::string(pair.substr(0, eq)),
                eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1)));
            query.remove_prefix(std::min(query.size(), pair.size() + 1));
        }
        if (request.params.count("auth") == 0)
            request.params.emplace("auth", token);
        request.remoteAddress = "fuzz";
    }

    cloudserver::ServerSettings settings;
    std::unique_ptr<cloudserver::SqliteStorage> storage;
    std::unique_ptr<cloudserver::TokenSigner> signer;
    std::unique_ptr<cloudserver::MessageHub> hub;
    std::unique_ptr<cloudserver::CloudApi> api;
    std::string token, uid;
};

}  // namespace fuzzing
