#include <charconv>
#include <nlohmann/json.hpp>

#include "server/lib/cloud_api.h"
#include "server/lib/json_body.h"
#include "server/lib/node_rows.h"
#include "server/lib/storage.h"

namespace cloudserver {
namespace {

std::optional<std::size_t> ParseLimit(const std::string& text) {
    std::size_t value = 0;
    const auto end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc{} || result.ptr != end || value == 0 ||
        value > CloudApi::MAX_QUERY_LIMIT)
        return std::nullopt;
    return value;
}

}  // namespace

CloudApi::Reply CloudApi::Database(const Request& request) {
    std::string error;
    const auto path = DbPath::FromUrlPath(
        std::string_view(request.path).substr(0, request.path.size() - 5), error);
    if (!path)
        return Error(400, "bad path: " + error);
    const bool write = request.method == "PUT" || request.method == "DELETE";
    if (write) {
        if (auto refused =
                Limited(addressWrites_, request.remoteAddress, "writes from this address"))
            return *refused;
    }
    const auto caller = Authenticate(request);
    if (caller.refusal)
        return *caller.refusal;
    if (request.method == "GET")
        return Read(request, *path, caller);
    if (!write)
        return Error(405, "the database takes GET, PUT and DELETE");
    if (caller.uid) {
        if (auto refused = Limited(userWrites_, *caller.uid, "writes by this user"))
            return *refused;
    }
    auto reply = Write(request, *path, caller);
    if (reply.status == 200)
        writes_.Count(std::chrono::steady_clock::now());
    return reply;
}

CloudApi::Reply CloudApi::Read(const Request& request, const DbPath& path, const Caller& caller) {
    const auto decision = rules_.CanRead(path, caller.uid);
    if (!decision.allowed())
        return Error(decision.status, decision.error);
    // An error, not an empty week, so the game keeps no empty copy and asks again later.
    if (path.size() >= 2 && path[0] == "last_ranking" && !publisher_.Published(path[1]))
        return Error(404, "week " + path[1] + " has not been published yet");
    for (const char* unsupported : {"startAt", "endAt", "equalTo", "shallow"}) {
        if (request.params.count(unsupported) != 0)
            return Error(400, std::string(unsupported) + " is not supported");
    }
    if (request.params.count("orderBy") != 0 || request.params.count("limitToLast") != 0 ||
        request.params.count("limitToFirst") != 0)
        return Query(request, path);
    if (!path.empty() && path[0] == "last_ranking" && path.size() <= 2)
        return ReadPublished(path);
    if (storage_.CountLeaves(path, MAX_READ_LEAVES + 1) > MAX_READ_LEAVES)
        return Error(413,
                     "the node is too large to read at once; query it with orderBy and a limit");
    return {200, storage_.Read(path).dump()};
}

// Past weeks grow by one bounded week at a time, past the bound of a plain read, so their
// whole text is kept between publications; a published week is an object, {} when empty.
CloudApi::Reply CloudApi::ReadPublished(const DbPath& path) {
    if (path.size() == 1)
        return {200, publisher_.AllWeeks()};
    const auto week = storage_.Read(path);
    return {200, week.is_null() ? "{}" : week.dump()};
}

CloudApi::Reply CloudApi::Query(const Request& request, const DbPath& path) {
    const auto orderBy = request.params.find("orderBy");
    if (orderBy == request.params.end())
        return Error(400, "a limit needs orderBy");
    const auto child = nlohmann::json::parse(orderBy->second, nullptr, /*allow_exceptions=*/false);
    // The game orders only by score; any other child would order text and missing members
    // too, which the store does by reading every child of the node.
    if (!child.is_string() || child.get<std::string>() != "score")
        return Error(400, "orderBy is \"score\", quoted");
    const auto last = request.params.find("limitToLast");
    const auto first = request.params.find("limitToFirst");
    if (last != request.params.end() && first != request.params.end())
        return Error(400, "limitToFirst and limitToLast do not go together");
    if (last == request.params.end() && first == request.params.end()) {
        // Without a limit the answer is the whole node: an object has no order to keep.
        return {200, storage_.Read(path).dump()};
    }
    const auto& text = last != request.params.end() ? last->second : first->second;
    const auto limit = ParseLimit(text);
    if (!limit)
        return Error(400, "a limit is a whole number from 1 to " + std::to_string(MAX_QUERY_LIMIT));
    nlohmann::json result = nlohmann::json::object();
    for (auto& [key, value] : storage_.OrderedChildren(path, child.get<std::string>(), *limit,
                                                       last != request.params.end()))
        result[key] = std::move(value);
    return {200, result.empty() ? "null" : result.dump()};
}

CloudApi::Reply CloudApi::Write(const Request& request, const DbPath& path, const Caller& caller) {
    const auto decision = rules_.CanWrite(path, caller.uid, clock_());
    if (!decision.allowed())
        return Error(decision.status, decision.error);
    nlohmann::json normal;
    if (request.method == "PUT") {
        auto body = JsonBody::Parse(request.body, path.size());
        if (!body.value)
            return Error(body.status, body.error);
        const auto content = rules_.CheckValue(path, *body.value);
        if (!content.allowed())
            return Error(content.status, content.error);
        normal = JsonBody::Normalize(*body.value);
    }
    switch (storage_.Put(path, normal, decision.quota)) {
        case Storage::WriteStatus::Ok:
            break;
        case Storage::WriteStatus::OverQuota:
            return Error(413, "the user's node would grow past its bound");
        case Storage::WriteStatus::Failed:
        case Storage::WriteStatus::Present:  // a plain write has no guard
            return Error(503, "the write could not be stored");
    }
    // The answer is the value as a read will give it back.
    NodeRows::RestoreArrays(normal);
    return {200, normal.dump()};
}

}  // namespace cloudserver
