// Arbitrary requests to the cloud server's protocol: method, path with its query, and body,
// from a signed-in user whose token rides along. The server never crashes, every answer is
// a status with a JSON body, and a refused request leaves the tree as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "server/lib/cloud_api.h"
#include "server/lib/message_hub.h"
#include "server/lib/server_settings.h"
#include "server/lib/sqlite_storage.h"
#include "server/lib/token_signer.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

struct Server {
    Server() {
        platform::Log::SetEchoToStderr(false);
        const auto dir = std::filesystem::temp_directory_path() /
                         ("morvale-cloud-fuzz-" + std::to_string(::getpid()));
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
    cloudserver::ServerSettings settings;
    std::unique_ptr<cloudserver::SqliteStorage> storage;
    std::unique_ptr<cloudserver::TokenSigner> signer;
    std::unique_ptr<cloudserver::MessageHub> hub;
    std::unique_ptr<cloudserver::CloudApi> api;
    std::string token, uid;
};

// "METHOD\nPATH?QUERY\nBODY"; "$UID" in the path becomes the user's id.
cloudserver::CloudApi::Request Parse(std::string_view text, const Server& server) {
    cloudserver::CloudApi::Request request;
    const auto first = text.find('\n');
    request.method = std::string(text.substr(0, first));
    text = first == std::string_view::npos ? std::string_view() : text.substr(first + 1);
    const auto second = text.find('\n');
    std::string target(text.substr(0, second));
    request.body =
        second == std::string_view::npos ? std::string() : std::string(text.substr(second + 1));
    for (auto at = target.find("$UID"); at != std::string::npos; at = target.find("$UID"))
        target.replace(at, 4, server.uid);
    const auto question = target.find('?');
    request.path = target.substr(0, question);
    std::string query = question == std::string::npos ? "" : target.substr(question + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        request.params.emplace(pair.substr(0, eq),
                               eq == std::string::npos ? "" : pair.substr(eq + 1));
        query = amp == std::string::npos ? "" : query.substr(amp + 1);
    }
    if (request.params.count("auth") == 0)
        request.params.emplace("auth", server.token);
    request.remoteAddress = "fuzz";
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server* server = new Server();
    const auto request =
        Parse(std::string_view(reinterpret_cast<const char*>(data), size), *server);
    const auto before = server->storage->Read(cloudserver::DbPath());
    const auto reply = server->api->Handle(request);
    Check(reply.status >= 200 && reply.status < 600);
    const auto body = nlohmann::json::parse(reply.body, nullptr, false);
    Check(!body.is_discarded());
    if (reply.status != 200)
        Check(body.is_object() && body.contains("error") &&
              server->storage->Read(cloudserver::DbPath()) == before);
    return 0;
}
