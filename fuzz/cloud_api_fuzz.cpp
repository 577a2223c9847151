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

#include "fuzz/fuzz_cloud_api.h"

namespace {

using fuzzing::Check;
using Server = fuzzing::FuzzServer;

// "METHOD\nPATH?QUERY\nBODY"; "$UID" in the path becomes the user's id.
cloudserver::CloudApi::Request Parse(std::string_view text, const Server& server) {
    cloudserver::CloudApi::Request request;
    const auto first = text.find('\n');
    request.method = std::string(text.substr(0, first));
    text = first == std::string_view::npos ? std::string_view() : text.substr(first + 1);
    const auto second = text.find('\n');
    request.body =
        second == std::string_view::npos ? std::string() : std::string(text.substr(second + 1));
    server.FillTarget(text.substr(0, second), request);
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server* server = new Server("cloud");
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
