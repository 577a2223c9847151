#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "server/lib/access_rules.h"
#include "server/lib/rate_limiter.h"
#include "server/lib/server_clock.h"
#include "server/lib/server_log.h"
#include "server/lib/week_publisher.h"
#include "server/lib/write_meter.h"

namespace cloudserver {

class MessageHub;
class Storage;
class TokenSigner;
struct ServerSettings;

// Every request of the protocol but the message stream, free of any HTTP library: the
// database's GET, PUT and DELETE of "<path>.json", anonymous sign-up and token refresh,
// and a stream's topic subscription. Each answer is a status and a JSON body; failures
// carry {"error": text}.
class CloudApi {
public:
    struct Request {
        std::string method;  // "GET", "PUT", "DELETE", "POST"
        std::string path;    // percent-decoded, without the query
        std::multimap<std::string, std::string> params;
        std::string body;
        std::string remoteAddress;
    };
    struct Reply {
        int status = 200;
        std::string body;
        // Seconds after which a refused client may try again (429), else 0.
        std::int64_t retryAfter = 0;
    };

    static constexpr std::size_t MAX_QUERY_LIMIT = 1000;
    // A plain read of more leaves than this is refused: a query with a limit reads less.
    static constexpr std::size_t MAX_READ_LEAVES = 200000;

    CloudApi(Storage& storage, const ServerSettings& settings, const TokenSigner& signer,
             MessageHub& hub, ServerClock::Source clock, std::int64_t maxScore, ServerLog log = {});

    Reply Handle(const Request& request);

    static Reply Error(int status, const std::string& text);

    const WriteMeter& writes() const { return writes_; }

private:
    struct Caller {
        std::optional<std::string> uid;
        std::optional<Reply> refusal;
    };

    Caller Authenticate(const Request& request);
    Reply Database(const Request& request);
    Reply Health();
    std::optional<Reply> Limited(RateLimiter& limiter, const std::string& key,
                                 const std::string& who);
    Reply Read(const Request& request, const DbPath& path, const Caller& caller);
    Reply Write(const Request& request, const DbPath& path, const Caller& caller);
    Reply Query(const Request& request, const DbPath& path);
    Reply ReadPublished(const DbPath& path);
    Reply Signup(const Request& request);
    Reply Refresh(const Request& request);
    Reply Subscribe(const Request& request);
    Reply Tokens(const std::string& uid, const std::string& refreshToken);

    Storage& storage_;
    const ServerSettings& settings_;
    const TokenSigner& signer_;
    MessageHub& hub_;
    ServerClock::Source clock_;
    AccessRules rules_;
    RateLimiter signups_;
    RateLimiter userWrites_;
    RateLimiter addressWrites_;
    WriteMeter writes_;
    WeekPublisher publisher_;
};

}  // namespace cloudserver
