// Arbitrary reads with arbitrary query parameters, "PATH?QUERY" (pairs split on & and =,
// already decoded), against a tree holding a ranking week and a node of mixed children.
// Every answer is a status with a JSON body; an answered query with a limit gives no more
// children than the limit, or than the node has, each exactly as stored; the week ordered by
// score gives its top or bottom entries, ties in key order.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_cloud_api.h"

namespace {

constexpr const char* WEEK = "01-03-2027";

using fuzzing::Check;

struct Server : fuzzing::FuzzServer {
    Server() : FuzzServer("query") { Seed(); }

    // Scores with ties, and a node whose children order by numbers, text and nothing.
    void Seed() {
        const std::pair<const char*, int> scores[] = {
            {"k00", 50}, {"k01", 10}, {"k02", 50}, {"k03", 0},  {"k04", 999}, {"k05", 10},
            {"k06", 7},  {"k07", 50}, {"k08", 3},  {"k09", 12}, {"k10", 999}, {"k11", 1}};
        for (const auto& [key, score] : scores) {
            week.emplace_back(score, key);
            storage->Put(cloudserver::DbPath({"ranking", WEEK, key}),
                         {{"id", "x"}, {"rank", 1}, {"displayName", key}, {"score", score}},
                         std::nullopt);
        }
        std::sort(week.begin(), week.end());
        storage->Put(cloudserver::DbPath({"users", uid}),
                     nlohmann::json::parse(R"({"a":{"score":2,"n":"x"},"b":{"score":-1.5},
                         "c":{"n":"y"},"d":5,"e":{"score":true},"f":{"score":2}})"),
                     std::nullopt);
    }

    std::vector<std::pair<int, std::string>> week;  // (score, key), ascending
};

cloudserver::CloudApi::Request Parse(std::string_view text, const Server& server) {
    cloudserver::CloudApi::Request request;
    request.method = "GET";
    server.FillTarget(text, request);
    return request;
}

std::size_t LimitOf(const cloudserver::CloudApi::Request& request, bool& last) {
    auto it = request.params.find("limitToLast");
    last = it != request.params.end();
    if (!last)
        it = request.params.find("limitToFirst");
    if (it == request.params.end())
        return 0;
    std::size_t limit = 0;
    std::from_chars(it->second.data(), it->second.data() + it->second.size(), limit);
    return limit;
}

// The week's entries by score from the top (limitToLast) or the bottom, ties in key order.
std::vector<std::string> Expected(const Server& server, std::size_t limit, bool last) {
    std::vector<std::string> keys;
    const auto& week = server.week;
    const auto count = std::min(limit, week.size());
    const auto from = last ? week.size() - count : 0;
    for (std::size_t i = from; i < from + count; ++i)
        keys.push_back(week[i].second);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void CheckQueryAnswer(Server& server, const cloudserver::CloudApi::Request& request,
                      const nlohmann::json& body) {
    bool last = false;
    const auto limit = LimitOf(request, last);
    if (limit == 0)
        return;
    Check(body.is_null() || body.is_object());
    std::string error;
    const auto path = cloudserver::DbPath::FromUrlPath(
        std::string_view(request.path).substr(0, request.path.size() - 5), error);
    const auto node = server.storage->Read(*path);
    const std::size_t children = node.is_object() ? node.size() : 0;
    const std::size_t got = body.is_object() ? body.size() : 0;
    Check(got == std::min(limit, children));
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items()) {
        Check(node.contains(key) && node[key] == value);
        keys.push_back(key);
    }
    const auto orderBy = request.params.find("orderBy");
    if (path->size() == 2 && (*path)[0] == "ranking" && (*path)[1] == WEEK &&
        orderBy->second == "\"score\"")
        Check(keys == Expected(server, limit, last));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server* server = new Server();
    const auto request =
        Parse(std::string_view(reinterpret_cast<const char*>(data), size), *server);
    if (request.path.size() < 5 || request.path.substr(request.path.size() - 5) != ".json")
        return 0;
    const auto reply = server->api->Handle(request);
    Check(reply.status >= 200 && reply.status < 600);
    const auto body = nlohmann::json::parse(reply.body, nullptr, false);
    Check(!body.is_discarded());
    if (reply.status != 200) {
        Check(body.is_object() && body.contains("error"));
        return 0;
    }
    CheckQueryAnswer(*server, request, body);
    return 0;
}
