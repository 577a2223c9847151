/*
 * Runs the JSON database's operations as pool jobs. Writes and deletes go through Write, reads and
 * queries through Fetch, and both rely on NodeRequest to build the URL, add the id token and retry
 * once after a 401. The answer becomes a CloudTask that goes to the callback on the worker, and
 * the job's result feeds the failure counter. FetchConfig takes the same route but flattens its
 * node into text values.
 */
#include "platform/services/cloud/cloud_client.h"
#include "platform/services/cloud/cloud_state.h"
#include "platform/services/cloud/http_transfer.h"

namespace platform {
namespace {

void Write(const std::string& method, const std::string& path, std::string body,
           CloudClient::Done done) {
    auto& state = CloudState::Get();
    state.Submit([&state, method, path, body = std::move(body),
                  done = std::move(done)](const std::atomic<bool>& stop) {
        const auto answer = state.NodeRequest(method, path, "", body, stop);
        const auto task =
            answer.ok() ? CloudTask::Completed() : CloudState::FailureOf(answer, false);
        if (done)
            done(task);
        return task.completed();
    });
}

// Names a snapshot after the last part of its path, ignoring trailing slashes: "/users/42/" gives
// "42", "users" gives "users", and a path of slashes alone gives an empty key.
std::string LastKey(const std::string& path) {
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '/')
        trimmed.pop_back();
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

void Fetch(const std::string& path, const std::string& query, CloudClient::Fetched done) {
    auto& state = CloudState::Get();
    state.Submit([&state, path, query, done = std::move(done)](const std::atomic<bool>& stop) {
        const auto answer = state.NodeRequest("GET", path, query, "", stop);
        std::optional<DatabaseSnapshot> node;
        // Holds for a failed answer; a successful one replaces it below in either case.
        CloudTask task = CloudState::FailureOf(answer, false);
        if (answer.ok()) {
            node = DatabaseSnapshot::FromJsonText(LastKey(path), answer.body);
            // A successful answer can still fail the task: when the body cannot become a snapshot,
            // node stays empty and the callback gets the fault.
            task = node ? CloudTask::Completed()
                        : CloudTask::Faulted("the node's answer is not JSON a snapshot takes");
        }
        if (done)
            done(task, std::move(node));
        return task.completed();
    });
}

}  // namespace

void CloudClient::SetValue(const std::string& path, const nlohmann::json& value, Done done) {
    Write("PUT", path, value.dump(), std::move(done));
}

void CloudClient::SetRawJson(const std::string& path, const std::string& json, Done done) {
    // The text goes out unparsed, so the caller answers for its being valid JSON; SetValue
    // serializes instead.
    Write("PUT", path, json, std::move(done));
}

void CloudClient::Remove(const std::string& path, Done done) {
    Write("DELETE", path, "", std::move(done));
}

void CloudClient::Read(const std::string& path, Fetched done) {
    Fetch(path, "", std::move(done));
}

void CloudClient::QueryLast(const std::string& path, const std::string& orderBy, int limit,
                            Fetched done) {
    // The REST query takes orderBy as a JSON string, so the quotes are part of the value and are
    // escaped with it. For "score" and a limit of 10, the escaped form of "score" with its quotes
    // is followed by &limitToLast=10.
    const std::string query = "orderBy=" + HttpTransfer::EscapeSegment("\"" + orderBy + "\"") +
                              "&limitToLast=" + std::to_string(limit);
    Fetch(path, query, std::move(done));
}

void CloudClient::FetchConfig(Configured done) {
    auto& state = CloudState::Get();
    state.Submit([&state, done = std::move(done)](const std::atomic<bool>& stop) {
        const auto answer = state.NodeRequest("GET", "config", "", "", stop);
        std::map<std::string, std::string> values;
        CloudTask task = CloudState::FailureOf(answer, false);
        // With exceptions off, a body that is not JSON gives a discarded value, which is neither
        // an object nor null and so ends as a fault below.
        const auto json = nlohmann::json::parse(answer.body, nullptr, false);
        // A missing node reads as null, which counts as a configuration with no values rather than
        // as a failure.
        if (answer.ok() && (json.is_object() || json.is_null())) {
            task = CloudTask::Completed();
            if (json.is_object()) {
                // Strings are taken without their quotes and other values as JSON text: "on" gives
                // on, 5 gives 5, and true gives true.
                for (const auto& [key, value] : json.items())
                    values[key] = value.is_string() ? value.get<std::string>() : value.dump();
            }
        } else if (answer.ok()) {
            task = CloudTask::Faulted("the configuration is not an object");
        }
        if (done)
            done(task, std::move(values));
        return task.completed();
    });
}

}  // namespace platform
