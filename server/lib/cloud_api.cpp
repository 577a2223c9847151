/*
 * Turns an already parsed request into a status and a JSON body, with no HTTP library involved.
 * Handle is the entry point: it publishes any week that is due and then picks a handler by path
 * and method, while Authenticate and Limited also serve the database half of the class. Signup and
 * Refresh both end in Tokens, which signs a fresh ID token. The storage, settings, signer and hub
 * are held by reference, so they must outlive this object.
 */
#include "server/lib/cloud_api.h"

#include <openssl/crypto.h>

#include <nlohmann/json.hpp>

#include "server/lib/message_hub.h"
#include "server/lib/server_settings.h"
#include "server/lib/storage.h"
#include "server/lib/token_signer.h"

namespace cloudserver {
namespace {

// The size test comes first because the subtraction is unsigned: for "a" and ".json", 1 >= 5 fails
// and 1 - 5 is never computed.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The parameters are a multimap, so a name may occur more than once; find then gives one of its
// values, and callers must not count on which.
std::optional<std::string> Param(const CloudApi::Request& request, const std::string& name) {
    const auto it = request.params.find(name);
    if (it == request.params.end())
        return std::nullopt;
    return it->second;
}

}  // namespace

// The parameter `clock` is moved from here, so the publisher is built from the member clock_. That
// works because clock_ is declared before publisher_ in the class and is therefore initialized
// first.
CloudApi::CloudApi(Storage& storage, const ServerSettings& settings, const TokenSigner& signer,
                   MessageHub& hub, ServerClock::Source clock, std::int64_t maxScore, ServerLog log)
    : storage_(storage),
      settings_(settings),
      signer_(signer),
      hub_(hub),
      clock_(std::move(clock)),
      rules_(maxScore),
      signups_(settings.signupsPerMinute),
      userWrites_(settings.writesPerMinutePerUser),
      addressWrites_(settings.writesPerMinutePerAddress),
      publisher_(storage, clock_, std::move(log)) {}

CloudApi::Reply CloudApi::Error(int status, const std::string& text) {
    return {status, nlohmann::json({{"error", text}}).dump()};
}

CloudApi::Reply CloudApi::Handle(const Request& request) {
    // A load balancer's probe asks the store only, never publishes.
    if (request.method == "GET" && request.path == "/health")
        return Health();
    // A week that has ended everywhere is published before any request sees the new week.
    publisher_.PublishDue();
    // Tested before any method, so a POST to a ".json" path reaches Database and gets its 405
    // rather than the 404 below. Database cuts five characters off the path and relies on this
    // test for that.
    if (EndsWith(request.path, ".json"))
        return Database(request);
    if (request.method == "POST" && request.path == "/auth/v1/signup")
        return Signup(request);
    if (request.method == "POST" && request.path == "/auth/v1/token")
        return Refresh(request);
    if (request.method == "POST" && request.path == "/messaging/v1/subscribe")
        return Subscribe(request);
    return Error(404, "no such endpoint");
}

// There are three outcomes: no token leaves both fields empty (an anonymous caller), a bad token
// sets `refusal`, and a good one sets `uid`. Check `refusal` first, since an empty `uid` alone
// does not tell anonymous from refused.
CloudApi::Caller CloudApi::Authenticate(const Request& request) {
    Caller caller;
    const auto token = Param(request, "auth");
    if (!token)
        return caller;
    const auto uid = signer_.Verify(*token, clock_());
    if (!uid) {
        caller.refusal = Error(401, "Permission denied: the token is forged or has expired");
        return caller;
    }
    // A deleted user's tokens die with the user.
    if (!storage_.FindAccount(*uid)) {
        caller.refusal = Error(401, "Permission denied: no such user");
        return caller;
    }
    caller.uid = uid;
    return caller;
}

// The limit is checked before anything is generated or stored, so a refused sign-up leaves no
// account behind.
CloudApi::Reply CloudApi::Signup(const Request& request) {
    if (auto refused = Limited(signups_, request.remoteAddress, "sign-ups from this address"))
        return *refused;
    const std::string uid = TokenSigner::RandomUid();
    const std::string secret = TokenSigner::RandomToken(32);
    const auto created =
        std::chrono::duration_cast<std::chrono::seconds>(clock_().time_since_epoch());
    // Only the hash of the secret is stored. The secret itself leaves in this reply, so it cannot
    // be read back from the account later.
    if (storage_.AddAccount({uid, TokenSigner::Sha256Hex(secret), created.count()}) !=
        Storage::WriteStatus::Ok)
        return Error(503, "the account could not be stored");
    return Tokens(uid, uid + "." + secret);
}

// Returns nothing when the request may go on, otherwise a finished 429 whose retryAfter is the
// wait in seconds. The steady clock keeps the waits unaffected by changes to the system time.
std::optional<CloudApi::Reply> CloudApi::Limited(RateLimiter& limiter, const std::string& key,
                                                 const std::string& who) {
    const auto wait = limiter.Wait(key, std::chrono::steady_clock::now());
    if (wait == 0)
        return std::nullopt;
    auto reply = Error(429, "too many " + who + "; try again in " + std::to_string(wait) + " s");
    reply.retryAfter = wait;
    return reply;
}

CloudApi::Reply CloudApi::Health() {
    try {
        // The id is dropped: the call is made because a failing store throws StorageError, which
        // becomes a 503 here.
        storage_.LastMessageId();
    } catch (const StorageError& e) {
        return Error(503, std::string("the storage is unavailable: ") + e.what());
    }
    const auto now = std::chrono::steady_clock::now();
    const nlohmann::json answer = {
        {"status", "ok"}, {"writes", writes_.Total()}, {"writesPerSecond", writes_.PerSecond(now)}};
    return {200, answer.dump()};
}

CloudApi::Reply CloudApi::Refresh(const Request& request) {
    // With exceptions off, malformed text parses to a discarded value, which is not an object and
    // so gets the 400 below.
    const auto body = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
    if (!body.is_object() || !body.contains("refreshToken") || !body["refreshToken"].is_string())
        return Error(400, "the body is {\"refreshToken\": text}");
    const auto token = body["refreshToken"].get<std::string>();
    // Splits at the first dot: "abc.def" gives uid "abc" and secret "def", so a uid must not
    // contain a dot. Without a dot, substr takes the whole text, and the next test refuses it
    // before dot + 1 is used.
    const auto dot = token.find('.');
    const std::string uid = token.substr(0, dot);
    if (dot == std::string::npos || !TokenSigner::ValidUid(uid))
        return Error(400, "malformed refresh token");
    const auto account = storage_.FindAccount(uid);
    const auto hash = TokenSigner::Sha256Hex(token.substr(dot + 1));
    // CRYPTO_memcmp reads hash.size() bytes from both sides, so the lengths must match first. Its
    // running time does not depend on where the texts differ. An unknown user and a wrong secret
    // get the same answer.
    if (!account || account->refreshHash.size() != hash.size() ||
        CRYPTO_memcmp(account->refreshHash.data(), hash.data(), hash.size()) != 0)
        return Error(401, "the refresh token is not valid");
    // The same refresh token goes back, so the client can keep using it.
    return Tokens(uid, token);
}

// The lifetime is sent as text, not as a number: 3600 seconds becomes "3600".
CloudApi::Reply CloudApi::Tokens(const std::string& uid, const std::string& refreshToken) {
    const auto lifetime = std::chrono::seconds(settings_.idTokenSeconds);
    const nlohmann::json answer = {{"localId", uid},
                                   {"idToken", signer_.Issue(uid, clock_(), lifetime)},
                                   {"refreshToken", refreshToken},
                                   {"expiresIn", std::to_string(lifetime.count())}};
    return {200, answer.dump()};
}

// The token in this body is the one an open message stream was given, not an ID token; the hub
// finds the stream by it.
CloudApi::Reply CloudApi::Subscribe(const Request& request) {
    const auto body = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
    if (!body.is_object() || !body.contains("token") || !body["token"].is_string() ||
        !body.contains("topic") || !body["topic"].is_string())
        return Error(400, "the body is {\"token\": text, \"topic\": text}");
    const auto topic = body["topic"].get<std::string>();
    if (!MessageHub::ValidTopic(topic))
        return Error(400, "a topic is /topics/ and letters, digits or -_.~%");
    if (!hub_.Subscribe(body["token"].get<std::string>(), topic))
        return Error(400, "no open stream has this token");
    return {200, "{}"};
}

}  // namespace cloudserver
