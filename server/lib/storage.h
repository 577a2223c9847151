#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "server/lib/db_path.h"

namespace cloudserver {

// A read the database could not answer; the server turns it into a 503.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the server keeps the JSON tree, the accounts and the published messages. A write
// that returns Ok is on disk; every method may be called from any thread.
class Storage {
public:
    enum class WriteStatus { Ok = 0, OverQuota = 1, Failed = 2, Present = 3 };

    struct Account {
        std::string uid;
        std::string refreshHash;   // hex SHA-256 of the refresh token's secret part
        std::int64_t created = 0;  // seconds since the epoch
    };

    struct Message {
        std::int64_t id = 0;
        std::string topic;
        std::string sender;
        std::string body;  // JSON text
    };

    // Writes under `root` (the path and values of its leaves, in bytes) stay within
    // `maxBytes`, or the write is refused as a whole.
    struct Quota {
        DbPath root;
        std::size_t maxBytes = 0;
    };

    virtual ~Storage() = default;

    // The value at `path`; null when nothing is stored there.
    virtual nlohmann::json Read(const DbPath& path) = 0;
    // How many leaves lie at or under `path`, counting at most `limit`.
    virtual std::size_t CountLeaves(const DbPath& path, std::size_t limit) = 0;
    // The children of `path` ordered by their member `child` (children without a numeric
    // one first, then by number; ties by key), the last (or first) `limit` of them.
    virtual std::vector<std::pair<std::string, nlohmann::json>> OrderedChildren(
        const DbPath& path, const std::string& child, std::size_t limit, bool last) = 0;
    // Replaces the value at `path` (null removes it).
    virtual WriteStatus Put(const DbPath& path, const nlohmann::json& normalValue,
                            const std::optional<Quota>& quota = std::nullopt) = 0;
    // Replaces several nodes in one commit (an import, a benchmark's week).
    virtual WriteStatus PutAll(const std::vector<std::pair<DbPath, nlohmann::json>>& values) = 0;
    // PutAll, unless something is stored at `guard` when the commit runs (Present): of
    // several writers racing with the same guard, in any process, exactly one writes.
    virtual WriteStatus PutAllUnlessPresent(
        const DbPath& guard, const std::vector<std::pair<DbPath, nlohmann::json>>& values) = 0;
    // Removes every leaf whose path matches `pattern`, where "*" stands for any one key.
    virtual WriteStatus RemoveMatching(const DbPath& pattern) = 0;

    virtual WriteStatus AddAccount(const Account& account) = 0;
    virtual std::optional<Account> FindAccount(const std::string& uid) = 0;
    virtual WriteStatus RemoveAccount(const std::string& uid) = 0;

    virtual WriteStatus AddMessage(const Message& message) = 0;
    virtual std::vector<Message> MessagesAfter(std::int64_t id, std::size_t limit) = 0;
    virtual std::int64_t LastMessageId() = 0;
    // Called, on a thread of the storage's own, when a message may have been stored by any
    // server; a store without such news leaves its readers to poll.
    virtual void SetMessageListener(std::function<void()> listener) { (void)listener; }
    // For the operator: the accounts, and for each child of `parent` how many of its own
    // children carry a numeric `member` (a week's entries).
    virtual std::int64_t CountAccounts() = 0;
    virtual std::vector<std::pair<std::string, std::int64_t>> CountOrdered(
        const DbPath& parent, const std::string& member) = 0;
};

}  // namespace cloudserver
