#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/lib/storage.h"

namespace cloudserver {

class SqliteConnection;

// The storage in one SQLite file in WAL mode. Writes go to one writer thread that commits
// whatever has queued up in one transaction and answers each write once its commit is on
// disk (group commit), so many writers share one flush. Reads use a pool of connections.
class SqliteStorage : public Storage {
public:
    static constexpr std::size_t MAX_BATCH = 512;

    // Null, with `error`, when the file cannot be opened or set up.
    static std::unique_ptr<SqliteStorage> Open(const std::string& file, std::string& error);
    ~SqliteStorage() override;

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

    std::int64_t CountAccounts() override;
    std::vector<std::pair<std::string, std::int64_t>> CountOrdered(
        const DbPath& parent, const std::string& member) override;

private:
    using Job = std::function<WriteStatus(SqliteConnection&)>;
    struct Pending {
        Job job;
        std::promise<WriteStatus> done;
    };
    class Reader;

    explicit SqliteStorage(std::string file);
    WriteStatus Submit(Job job);
    void WriterLoop();
    void RunBatch(std::vector<Pending*>& batch);
    std::unique_ptr<SqliteConnection> TakeReader();
    void ReturnReader(std::unique_ptr<SqliteConnection> connection);

    std::string file_;
    std::unique_ptr<SqliteConnection> writer_;
    std::thread writerThread_;
    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Pending*> queue_;
    bool stopping_ = false;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> readers_;
};

}  // namespace cloudserver
