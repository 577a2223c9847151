/*
 * Runs the API behind the httplib server. Start builds the settings, storage, signer, hub, API and
 * HTTP server in that order, since later parts keep references to earlier ones, then binds the
 * port and listens on a thread of its own. An ordinary request is copied into the API's own type,
 * handled, and its reply copied back. A message stream goes around the API: it is opened on the
 * hub and occupies a pool thread until it ends. Stop takes things down in an order that frees
 * those threads before it waits for them.
 */
#include "server/lib/cloud_server.h"

#include <httplib.h>

#include <algorithm>
#include <thread>

#include "platform/services/cloud_limits.h"
#include "server/lib/bounded_http_server.h"
#include "server/lib/cloud_api.h"
#include "server/lib/message_hub.h"
#include "server/lib/refusal_log.h"
#include "server/lib/server_settings.h"
#include "server/lib/sqlite_storage.h"
#include "server/lib/token_signer.h"

namespace cloudserver {
namespace {

// A request's line and headers together; the library bounds each line on its own.
constexpr std::size_t MAX_HEAD_BYTES = 16 * 1024;

CloudApi::Request ToApi(const httplib::Request& request) {
    CloudApi::Request api;
    api.method = request.method;
    api.path = request.path;
    api.params.insert(request.params.begin(), request.params.end());
    api.body = request.body;
    api.remoteAddress = request.remote_addr;
    return api;
}

void Answer(httplib::Response& response, const CloudApi::Reply& reply) {
    response.status = reply.status;
    response.set_content(reply.body, "application/json");
    if (reply.retryAfter > 0)
        response.set_header("Retry-After", std::to_string(reply.retryAfter));
}

// Reads back the {"error": text} that CloudApi::Error writes, so that the refusal log can give the
// reason. A body of another shape, or one that is not JSON, gives the fallback text.
std::string ErrorText(const std::string& body) {
    const auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (json.is_object() && json.contains("error") && json["error"].is_string())
        return json["error"].get<std::string>();
    return "no reason given";
}

}  // namespace

// Members are destroyed in reverse order, so the HTTP server goes before the API, the API before
// the hub and signer, and the storage after all of them. Keep that order when adding a member that
// refers to another.
struct CloudServer::Impl {
    Options options;
    std::unique_ptr<Storage> storage;
    // The API holds a reference to this very object, so it has to stay in place while the API
    // exists.
    ServerSettings settings;
    std::unique_ptr<TokenSigner> signer;
    std::unique_ptr<MessageHub> hub;
    std::unique_ptr<CloudApi> api;
    std::unique_ptr<httplib::Server> http;
    std::unique_ptr<RefusalLog> refusals;
    std::thread listener;
    int port = 0;

    // The log is optional, and calling an empty std::function would throw.
    void Log(ServerLogLevel level, const std::string& line) const {
        if (options.log)
            options.log(level, line);
    }
    bool MakeHttp(std::string& error);
    void Route();
    void OpenStream(httplib::Response& response);
};

bool CloudServer::Impl::MakeHttp(std::string& error) {
    // Either option alone selects TLS, so a certificate given without its key makes Start fail
    // instead of quietly serving plain HTTP.
    if (!options.tlsCert.empty() || !options.tlsKey.empty()) {
        auto tls =
            std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
        if (!tls->is_valid()) {
            error =
                "cannot load the TLS certificate " + options.tlsCert + " and key " + options.tlsKey;
            return false;
        }
        http = std::move(tls);
    } else {
        const auto requestTime = std::chrono::seconds(settings.requestSeconds);
        http = BoundedHttpServer::Make(
            {requestTime, MAX_HEAD_BYTES, platform::CloudLimits::MAX_BODY_BYTES});
    }
    // An open stream keeps its thread, so the streams' share is added to that of the requests: 16
    // request threads and 100 streams give 116. At least one is counted for requests, so a full
    // set of streams still leaves a thread to answer them.
    const std::size_t threads = std::max<std::size_t>(options.requestThreads, 1) +
                                static_cast<std::size_t>(settings.maxStreams);
    // The library takes ownership of the returned pool and deletes it, hence the bare new.
    http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http->set_payload_max_length(platform::CloudLimits::MAX_BODY_BYTES);
    // Small answers go out at once rather than waiting on the client's delayed ack.
    http->set_tcp_nodelay(true);
    return true;
}

void CloudServer::Impl::Route() {
    // The library calls this for error statuses, including those the API chose itself. A reply
    // that already has a body is left as it is; one without, such as the library's own 413, gets a
    // JSON error so that clients can parse failures alike.
    const httplib::Server::HandlerWithResponse onError = [](const httplib::Request&,
                                                            httplib::Response& response) {
        if (!response.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        const char* text = response.status == 413 ? "the body is too large" : "request refused";
        Answer(response, CloudApi::Error(response.status, text));
        return httplib::Server::HandlerResponse::Handled;
    };
    http->set_error_handler(onError);
    // Reached when a handler throws. The details go to the log, while the client gets a fixed
    // text.
    http->set_exception_handler(
        [this](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
            std::string what = "unknown error";
            // An exception_ptr can only be inspected by rethrowing it. Something thrown that is
            // not a std::exception keeps the text "unknown error".
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            Log(ServerLogLevel::Error, "request failed: " + what);
            Answer(response, CloudApi::Error(503, "the storage is unavailable"));
        });
    // The path comes without its query, which keeps the ID token passed as the "auth" parameter
    // out of the logs.
    http->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        const std::string what = request.method + " " + request.path;
        if (options.accessLog)
            Log(ServerLogLevel::Info, what + " " + std::to_string(response.status));
        if (response.status >= 400)
            refusals->Refused(request.remote_addr, response.status, what, ErrorText(response.body),
                              std::chrono::steady_clock::now());
    });
    // Must be registered before the ".*" route for GET: the library takes the first pattern that
    // matches, and the API has no handler for this path.
    http->Get(
        "/messaging/v1/connect",
        [this](const httplib::Request&, httplib::Response& response) { OpenStream(response); });
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        Answer(response, api->Handle(ToApi(request)));
    };
    http->Get(".*", handle);
    http->Put(".*", handle);
    http->Delete(".*", handle);
    http->Post(".*", handle);
}

// Server-sent events: the registration token first, then each message of a subscribed
// topic, and a comment line whenever the stream has been quiet for the keep-alive time.
void CloudServer::Impl::OpenStream(httplib::Response& response) {
    auto stream = hub->Open();
    if (stream == nullptr) {
        Answer(response, CloudApi::Error(503, "too many message streams are open"));
        return;
    }
    response.set_header("Cache-Control", "no-cache");
    const auto keepAlive = std::chrono::seconds(settings.streamKeepAliveSeconds);
    // The library calls the provider again and again until it reports done or returns false. The
    // provider shares ownership of the stream. The last callback runs when the response ends,
    // whether it succeeded or not, and closes the stream by its token; it holds a plain pointer,
    // so the hub must outlive the responses.
    response.set_chunked_content_provider(
        "text/event-stream",
        [stream, keepAlive](std::size_t, httplib::DataSink& sink) {
            // No value means the stream has ended; an empty list means only that the keep-alive
            // time passed without a message.
            const auto events = stream->Wait(keepAlive);
            if (!events) {
                sink.done();
                return true;
            }
            // A line starting with a colon is a comment that event-stream clients ignore. The
            // blank line after it, as after each event, marks the end of a block.
            std::string chunk = events->empty() ? ": keep-alive\n\n" : "";
            for (const auto& event : *events)
                chunk += "event: " + event.name + "\ndata: " + event.data + "\n\n";
            // A failed write returns false, which ends the response; keep-alive lines thus also
            // uncover a client that left during a quiet spell.
            return sink.write(chunk.data(), chunk.size());
        },
        [hub = hub.get(), token = stream->token()](bool) { hub->Close(token); });
}

CloudServer::CloudServer(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

// Destroying a thread that is still joinable would terminate the program, so the listener has to
// be joined first.
CloudServer::~CloudServer() {
    Stop();
}

std::string CloudServer::DatabaseFile(const std::string& dataDir) {
    return dataDir + "/cloud.db";
}

bool CloudServer::Start(std::string& error) {
    auto& s = *impl_;
    const auto settings = ServerSettings::LoadOrCreate(s.options.dataDir, error);
    if (!settings)
        return false;
    s.settings = *settings;
    // The option can only lower the bound: with 100 in the settings, an option of 5 gives 5 and
    // one of 500 still gives 100.
    if (s.options.maxStreams)
        s.settings.maxStreams = std::min(s.settings.maxStreams, *s.options.maxStreams);
    if (s.options.tokenSecret)
        s.settings.tokenSecret = *s.options.tokenSecret;
    s.storage = s.options.openStorage ? s.options.openStorage(error)
                                      : SqliteStorage::Open(DatabaseFile(s.options.dataDir), error);
    if (s.storage == nullptr)
        return false;
    s.signer = std::make_unique<TokenSigner>(s.settings.tokenSecret);
    s.hub =
        std::make_unique<MessageHub>(*s.storage, static_cast<std::size_t>(s.settings.maxStreams),
                                     std::chrono::milliseconds(s.options.messagePollMilliseconds));
    // The storage now holds a plain pointer to the hub, which Stop takes away again before it
    // stops the hub.
    s.storage->SetMessageListener([hub = s.hub.get()] { hub->Wake(); });
    // Without the option, the setting is compared with itself and stands; with it, the lower of
    // the two wins.
    const auto maxScore =
        std::min(s.settings.maxScore, s.options.maxScore.value_or(s.settings.maxScore));
    // The overrides above must be finished by now, because the constructor copies the rate limits
    // out of the settings and keeps a reference to the rest.
    s.api = std::make_unique<CloudApi>(*s.storage, s.settings, *s.signer, *s.hub, s.options.clock,
                                       maxScore, s.options.log);
    s.refusals = std::make_unique<RefusalLog>(s.options.log, s.options.refusalLogInterval);
    if (!s.MakeHttp(error))
        return false;
    s.Route();
    // The two calls report differently, one with a port or -1 and the other with a bool, so the
    // second is mapped to the same form. Binding on the caller's thread lets Start report a
    // failure and know the chosen port before it returns.
    s.port = s.options.port == 0
                 ? s.http->bind_to_any_port(s.options.host)
                 : (s.http->bind_to_port(s.options.host, s.options.port) ? s.options.port : -1);
    if (s.port <= 0) {
        error = "cannot listen on " + s.options.host + ":" + std::to_string(s.options.port);
        return false;
    }
    s.listener = std::thread([http = s.http.get()] { http->listen_after_bind(); });
    // A stop before the listener runs would be lost: return once it listens.
    while (!s.http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The order matters: first the storage stops waking the hub, then the hub ends its streams so that
// their threads come free, and only then is the server stopped and its listener joined. With
// streams still waiting, the join could be held up. Each part is tested first, so this also works
// after a failed Start or a second time.
void CloudServer::Stop() {
    auto& s = *impl_;
    if (s.storage)
        s.storage->SetMessageListener({});
    if (s.hub)
        s.hub->Stop();
    if (s.http)
        s.http->stop();
    if (s.listener.joinable())
        s.listener.join();
}

// This is 0 before Start and can be -1 after a failed bind.
int CloudServer::port() const {
    return impl_->port;
}

std::string CloudServer::RootUrl() const {
    const auto& host = impl_->options.host;
    const bool tls = !impl_->options.tlsCert.empty();
    const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return (tls ? "https://" : "http://") + shown + ":" + std::to_string(impl_->port) + "/";
}

// Valid only after a successful Start, as the pointer is empty before it; the same holds for
// signer() and writes().
Storage& CloudServer::storage() {
    return *impl_->storage;
}

const ServerSettings& CloudServer::settings() const {
    return impl_->settings;
}

const TokenSigner& CloudServer::signer() const {
    return *impl_->signer;
}

const WriteMeter& CloudServer::writes() const {
    return impl_->api->writes();
}

}  // namespace cloudserver
