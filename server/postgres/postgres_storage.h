#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/lib/server_log.h"
#include "server/lib/storage.h"
#include "server/postgres/postgres_connection.h"

namespace cloudserver {

// The storage in PostgreSQL, shared by any number of servers. Writes queue for a few
// writer connections; each takes whatever has queued, sends it in one pipelined
// transaction and answers each write once the commit is durable (group commit, as the
// SQLite store does). Reads use a bounded pool of connections. A listener connection hears
// other servers' messages and account removals.
class PostgresStorage : public Storage {
public:
    struct Options {
        std::string url;
        std::size_t writers = 4;
        std::size_t readers = 16;
        ServerLog log;
    };
    static constexpr std::size_t MAX_BATCH = 256;

    // Null, with `error`, when the database cannot be reached or its schema brought up to
    // date.
    static std::unique_ptr<PostgresStorage> Open(Options options, std::string& error);
    ~PostgresStorage() override;

    nlohmann::json Read(const DbPath& path) override;
    std::size_t CountLeaves(const DbPath& path, std::size_t limit) override;
    std::vector<std::pair<std::string, nlohmann::json>> OrderedChildren(const DbPath& path,
                                                                        const std::string& child,
                                                                        std::size_t limit,
                                                                        bool last) override;
    WriteStatus Put(const DbPath& path, const nlohmann::json& normalValue,
                    const std::optional<Quota>& quota) override;
    WriteStatus PutAll(const std::vector<std::pair<DbPath, nlohmann::json>>& values) override;
    WriteStatus PutAllUnlessPresent(
        const DbPath& guard, const std::vector<std::pair<DbPath, nlohmann::json>>& values) override;
    WriteStatus RemoveMatching(const DbPath& pattern) override;

    WriteStatus AddAccount(const Account& account) override;
    std::optional<Account> FindAccount(const std::string& uid) override;
    WriteStatus RemoveAccount(const std::string& uid) override;

    WriteStatus AddMessage(const Message& message) override;
    std::vector<Message> MessagesAfter(std::int64_t id, std::size_t limit) override;
    std::int64_t LastMessageId() override;
    void SetMessageListener(std::function<void()> listener) override;

    std::int64_t CountAccounts() override;
    std::vector<std::pair<std::string, std::int64_t>> CountOrdered(
        const DbPath& parent, const std::string& member) override;

private:
    using Command = PostgresConnection::Command;
    using Exclusive = std::function<WriteStatus(PostgresConnection&)>;
    using Judge = std::function<WriteStatus(std::vector<PostgresResult>::const_iterator)>;
    // A write: commands that go into a shared batch, or work that needs a transaction of
    // its own (a guarded write, a removal by pattern).
    struct Pending {
        std::vector<Command> commands;
        Judge judge;
        Exclusive exclusive;
        std::promise<WriteStatus> done;
    };
    struct CachedAccount {
        Account account;
        std::chrono::steady_clock::time_point at;
    };
    class Lease;

    explicit PostgresStorage(Options options);
    WriteStatus Submit(std::vector<Command> commands, Judge judge);
    WriteStatus SubmitExclusive(Exclusive exclusive);
    WriteStatus Enqueue(Pending& pending);
    void WriterLoop();
    std::vector<Pending*> TakeBatch();
    void RunBatch(std::unique_ptr<PostgresConnection>& db, std::vector<Pending*>& batch);
    static std::vector<WriteStatus> RunInTransaction(PostgresConnection& db,
                                                     const std::vector<Pending*>& units);
    void ListenLoop();
    std::unique_ptr<PostgresConnection> Connect(std::string& error) const;
    std::unique_ptr<PostgresConnection> TakeReader();
    void ReturnReader(std::unique_ptr<PostgresConnection> connection);
    void Log(ServerLogLevel level, const std::string& line) const;

    Options options_;
    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Pending*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> writers_;

    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<PostgresConnection>> idleReaders_;
    std::size_t openReaders_ = 0;

    std::mutex accountsMutex_;
    std::unordered_map<std::string, CachedAccount> accounts_;

    std::mutex listenerMutex_;
    std::function<void()> messageListener_;
    std::atomic<bool> listening_{true};
    std::thread listener_;
};

}  // namespace cloudserver
