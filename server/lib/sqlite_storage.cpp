/*
 * Serves reads on the calling thread and sends writes through a single writer thread. A write
 * method wraps its work in a job; Submit queues it and blocks until the writer has settled the
 * batch it went into. A job returns Ok to keep its changes, and another status undoes them. A read
 * method borrows a connection through Reader, works inside that one transaction and gives the
 * connection back on return. Failed reads throw StorageError, while failed writes come back as a
 * status. queueMutex_ guards the queue and the stop flag, readersMutex_ the pool.
 */
#include "server/lib/sqlite_storage.h"

#include <algorithm>

#include "server/lib/node_rows.h"
#include "server/lib/sqlite_connection.h"
#include "server/lib/sqlite_tree.h"

namespace cloudserver {

// A reader connection borrowed from the pool for one read, inside one read transaction
// so a query sees a single committed state.
class SqliteStorage::Reader {
public:
    // A throw here skips the destructor, so a connection that could not begin is closed instead of
    // going back to the pool. BEGIN alone fixes no snapshot; the first select does.
    explicit Reader(SqliteStorage& storage) : storage_(storage), db_(storage.TakeReader()) {
        if (db_ == nullptr || !db_->Exec("BEGIN"))
            throw StorageError("the database cannot be read");
    }
    ~Reader() {
        // A statement left mid-rows, like the one in FindAccount after its single row, would hold
        // the read open past the COMMIT, so the reset comes first.
        db_->ResetStatements();
        db_->Exec("COMMIT");
        storage_.ReturnReader(std::move(db_));
    }
    SqliteConnection& db() { return *db_; }

    // Turns the empty result of a failed SqliteTree read into an exception. The destructor still
    // runs on the way out and returns the connection.
    template <typename T>
    T Need(std::optional<T> value) {
        if (!value)
            throw StorageError("a read of the database failed: " + db_->LastError());
        return std::move(*value);
    }

private:
    SqliteStorage& storage_;
    std::unique_ptr<SqliteConnection> db_;
};

SqliteStorage::SqliteStorage(std::string file) : file_(std::move(file)) {}

std::unique_ptr<SqliteStorage> SqliteStorage::Open(const std::string& file, std::string& error) {
    std::unique_ptr<SqliteStorage> storage(new SqliteStorage(file));
    storage->writer_ = SqliteConnection::Open(file, error);
    if (storage->writer_ == nullptr)
        return nullptr;
    // The schema is set up before the thread starts; from then on the jobs on the writer thread
    // are what runs on this connection.
    if (!SqliteTree::CreateSchema(*storage->writer_)) {
        error = storage->writer_->LastError();
        return nullptr;
    }
    storage->writerThread_ = std::thread([s = storage.get()] { s->WriterLoop(); });
    return storage;
}

// The writer finishes the jobs already queued before the join, so their callers get an answer.
// After a failed Open no thread was started, hence the joinable check.
SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueReady_.notify_all();
    if (writerThread_.joinable())
        writerThread_.join();
}

// The queue holds the address of a Pending on this stack frame, which stays alive because
// done.get() blocks until RunBatch sets the result. For the same reason a job may capture its
// caller's arguments by reference. A job must not call Submit itself: it would wait for the very
// thread it runs on.
Storage::WriteStatus SqliteStorage::Submit(Job job) {
    Pending pending{std::move(job), {}};
    auto done = pending.done.get_future();
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_)
            return WriteStatus::Failed;
        queue_.push_back(&pending);
    }
    queueReady_.notify_one();
    return done.get();
}

void SqliteStorage::WriterLoop() {
    for (;;) {
        std::vector<Pending*> batch;
        {
            std::unique_lock lock(queueMutex_);
            queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // An empty queue after the wait means a stop, so jobs queued before the stop are run
            // first.
            if (queue_.empty())
                return;
            // With 1000 jobs waiting, this round takes 512 and the next the other 488. The lock is
            // released before RunBatch, so new jobs can queue up while this batch commits.
            while (!queue_.empty() && batch.size() < MAX_BATCH) {
                batch.push_back(queue_.front());
                queue_.pop_front();
            }
        }
        RunBatch(batch);
    }
}

// Each write runs inside its own savepoint, so a refused one leaves the others of the
// batch in; one commit (one flush to disk) then acknowledges them all.
void SqliteStorage::RunBatch(std::vector<Pending*>& batch) {
    // Results start as Failed, so when the write lock cannot be had the whole batch is answered
    // without running a job.
    std::vector<WriteStatus> results(batch.size(), WriteStatus::Failed);
    if (writer_->Exec("BEGIN IMMEDIATE")) {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            writer_->Exec("SAVEPOINT job");
            results[i] = batch[i]->job(*writer_);
            // ROLLBACK TO undoes the job's changes but leaves the savepoint open; the RELEASE
            // below closes it in both cases, so savepoints do not nest from job to job.
            if (results[i] != WriteStatus::Ok)
                writer_->Exec("ROLLBACK TO job");
            writer_->Exec("RELEASE job");
        }
        // A statement left mid-rows keeps its read open past the commit; the next batch
        // could then not take the write lock once another process has written.
        writer_->ResetStatements();
        // When the commit fails, even jobs that returned Ok are reported as Failed. The rollback
        // ends the transaction, which would otherwise make the next BEGIN IMMEDIATE fail.
        if (!writer_->Exec("COMMIT")) {
            writer_->Exec("ROLLBACK");
            results.assign(batch.size(), WriteStatus::Failed);
        }
    }
    // Callers are answered after the commit, not as their jobs finish. Once its result is set, a
    // caller may return and destroy its Pending, so that entry must not be used again.
    for (std::size_t i = 0; i < batch.size(); ++i)
        batch[i]->done.set_value(results[i]);
}

// Opens a new connection when the pool is empty, outside the lock so that a slow open does not
// hold up other readers. The pool thus grows to the largest number of reads that ran at once. Null
// means the open failed, which Reader turns into an exception.
std::unique_ptr<SqliteConnection> SqliteStorage::TakeReader() {
    {
        std::lock_guard lock(readersMutex_);
        if (!readers_.empty()) {
            auto reader = std::move(readers_.back());
            readers_.pop_back();
            return reader;
        }
    }
    std::string error;
    return SqliteConnection::Open(file_, error);
}

void SqliteStorage::ReturnReader(std::unique_ptr<SqliteConnection> connection) {
    std::lock_guard lock(readersMutex_);
    readers_.push_back(std::move(connection));
}

nlohmann::json SqliteStorage::Read(const DbPath& path) {
    Reader reader(*this);
    return reader.Need(SqliteTree::ReadNode(reader.db(), path));
}

std::size_t SqliteStorage::CountLeaves(const DbPath& path, std::size_t limit) {
    Reader reader(*this);
    return reader.Need(SqliteTree::CountLeaves(reader.db(), path, limit));
}

// Orders the children by the number under `child`, ties by key, and cuts the list to `limit` from
// the front or, with `last`, from the back. With a = 3, b = 1 and c without a number, the full
// order is c, b, a: a limit of 2 gives c, b from the front and b, a from the back.
std::vector<std::pair<std::string, nlohmann::json>> SqliteStorage::OrderedChildren(
    const DbPath& path, const std::string& child, std::size_t limit, bool last) {
    Reader reader(*this);
    auto numeric = reader.Need(SqliteTree::NumericChildren(reader.db(), path, child, limit, last));
    // The query returns the highest numbers first so that its limit keeps them; the reversal
    // restores ascending order.
    if (last)
        std::reverse(numeric.begin(), numeric.end());
    // Children without a number order before every number; they are only looked for when
    // the numbers leave room.
    std::vector<std::string> others;
    if (!last || numeric.size() < limit) {
        auto all = reader.Need(SqliteTree::ChildKeys(reader.db(), path));
        // A child has at most one number under this name, so the count of children is a limit that
        // cuts nothing off. The first query may have been cut by `limit`, so its result cannot
        // tell which children lack a number.
        auto withNumber =
            reader.Need(SqliteTree::NumericChildren(reader.db(), path, child, all.size(), last));
        for (const auto& key : withNumber)
            all.erase(key);
        others.assign(all.begin(), all.end());
    }
    std::vector<std::string> keys;
    if (last) {
        const std::size_t room = limit - numeric.size();
        // Drops the surplus from the front: with 5 others and room for 2, the first 3 are skipped
        // and the 2 highest keys stay.
        const std::size_t skip = others.size() > room ? others.size() - room : 0;
        keys.assign(others.begin() + static_cast<std::ptrdiff_t>(skip), others.end());
        keys.insert(keys.end(), numeric.begin(), numeric.end());
    } else {
        keys = others;
        keys.insert(keys.end(), numeric.begin(), numeric.end());
        if (keys.size() > limit)
            keys.resize(limit);
    }
    std::vector<std::pair<std::string, nlohmann::json>> children;
    // The values are read in the same transaction as the keys, so a child cannot vanish in
    // between.
    for (auto& key : keys) {
        auto value = reader.Need(SqliteTree::ReadNode(reader.db(), path.Child(key)));
        children.emplace_back(std::move(key), std::move(value));
    }
    return children;
}

// Flattens the value on the caller's thread, which keeps that work off the writer. The old subtree
// goes first, since its rows would clash with the new ones on the primary key and count towards
// the quota.
Storage::WriteStatus SqliteStorage::Put(const DbPath& path, const nlohmann::json& normalValue,
                                        const std::optional<Quota>& quota) {
    auto leaves = NodeRows::Flatten(path, normalValue);
    return Submit([path, leaves = std::move(leaves), quota](SqliteConnection& db) {
        if (!SqliteTree::RemoveSubtree(db, path) || !SqliteTree::RemoveAncestorLeaves(db, path) ||
            !SqliteTree::InsertLeaves(db, leaves))
            return WriteStatus::Failed;
        if (quota) {
            // The quota is measured with the new rows in place; a refusal relies on RunBatch
            // rolling back the savepoint. A total equal to maxBytes still passes.
            const auto bytes = SqliteTree::SubtreeBytes(db, quota->root);
            if (!bytes)
                return WriteStatus::Failed;
            if (*bytes > quota->maxBytes)
                return WriteStatus::OverQuota;
        }
        return WriteStatus::Ok;
    });
}

namespace {

// Values are applied in order, so a later one replaces an earlier one at the same path or below
// it. A failure midway leaves partial changes for the savepoint to undo.
Storage::WriteStatus ReplaceAll(SqliteConnection& db,
                                const std::vector<std::pair<DbPath, nlohmann::json>>& values) {
    for (const auto& [path, value] : values) {
        if (!SqliteTree::RemoveSubtree(db, path) || !SqliteTree::RemoveAncestorLeaves(db, path) ||
            !SqliteTree::InsertLeaves(db, NodeRows::Flatten(path, value)))
            return Storage::WriteStatus::Failed;
    }
    return Storage::WriteStatus::Ok;
}

}  // namespace

Storage::WriteStatus SqliteStorage::PutAll(
    const std::vector<std::pair<DbPath, nlohmann::json>>& values) {
    return Submit([&values](SqliteConnection& db) { return ReplaceAll(db, values); });
}

// The writer's transaction holds the database's write lock from its first statement, so
// the look at the guard and the write are one step for every process.
Storage::WriteStatus SqliteStorage::PutAllUnlessPresent(
    const DbPath& guard, const std::vector<std::pair<DbPath, nlohmann::json>>& values) {
    return Submit([&guard, &values](SqliteConnection& db) {
        // A limit of 1 ends the count at the first row, enough to tell present from absent.
        const auto present = SqliteTree::CountLeaves(db, guard, 1);
        if (!present)
            return WriteStatus::Failed;
        return *present > 0 ? WriteStatus::Present : ReplaceAll(db, values);
    });
}

Storage::WriteStatus SqliteStorage::RemoveMatching(const DbPath& pattern) {
    return Submit([pattern](SqliteConnection& db) {
        // The paths are gathered in full before the first delete, so the select does not step
        // through rows being removed. No match counts as Ok.
        const auto paths = SqliteTree::MatchingPaths(db, pattern);
        if (!paths)
            return WriteStatus::Failed;
        for (const auto& path : *paths) {
            if (!SqliteTree::RemovePath(db, path))
                return WriteStatus::Failed;
        }
        return WriteStatus::Ok;
    });
}

// The uid is the primary key, so adding one that exists returns Failed and leaves the stored
// account as it was.
Storage::WriteStatus SqliteStorage::AddAccount(const Account& account) {
    return Submit([account](SqliteConnection& db) {
        return db.Statement("INSERT INTO accounts(uid, refresh_hash, created) VALUES(?1, ?2, ?3)")
                       .Bind(1, account.uid)
                       .Bind(2, account.refreshHash)
                       .Bind(3, account.created)
                       .Run()
                   ? WriteStatus::Ok
                   : WriteStatus::Failed;
    });
}

std::optional<Storage::Account> SqliteStorage::FindAccount(const std::string& uid) {
    Reader reader(*this);
    auto& select = reader.db()
                       .Statement("SELECT refresh_hash, created FROM accounts WHERE uid = ?1")
                       .Bind(1, uid);
    if (select.Row())
        return Account{uid, select.Text(0), select.Int(1)};
    // Row() is false both for an unknown uid and for an error; ok() tells them apart.
    if (!select.ok())
        throw StorageError("a read of the accounts failed");
    return std::nullopt;
}

// Removing an unknown uid deletes no row and still returns Ok.
Storage::WriteStatus SqliteStorage::RemoveAccount(const std::string& uid) {
    return Submit([uid](SqliteConnection& db) {
        return db.Statement("DELETE FROM accounts WHERE uid = ?1").Bind(1, uid).Run()
                   ? WriteStatus::Ok
                   : WriteStatus::Failed;
    });
}

// The insert names no id: the database assigns a rising one and does not reuse those of deleted
// messages, so MessagesAfter can use an id as its cursor.
Storage::WriteStatus SqliteStorage::AddMessage(const Message& message) {
    return Submit([message](SqliteConnection& db) {
        return db.Statement("INSERT INTO messages(topic, sender, body) VALUES(?1, ?2, ?3)")
                       .Bind(1, message.topic)
                       .Bind(2, message.sender)
                       .Bind(3, message.body)
                       .Run()
                   ? WriteStatus::Ok
                   : WriteStatus::Failed;
    });
}

// With ids 1 to 5, asking after 2 with a limit of 2 gives 3 and 4; passing 4 next gives 5.
std::vector<Storage::Message> SqliteStorage::MessagesAfter(std::int64_t id, std::size_t limit) {
    Reader reader(*this);
    auto& select = reader.db()
                       .Statement(
                           "SELECT id, topic, sender, body FROM messages WHERE id > ?1 "
                           "ORDER BY id LIMIT ?2")
                       .Bind(1, id)
                       .Bind(2, static_cast<std::int64_t>(limit));
    std::vector<Message> messages;
    while (select.Row())
        messages.push_back({select.Int(0), select.Text(1), select.Text(2), select.Text(3)});
    if (!select.ok())
        throw StorageError("a read of the messages failed");
    return messages;
}

std::int64_t SqliteStorage::LastMessageId() {
    Reader reader(*this);
    // MAX over an empty table is NULL, turned into 0 here. The aggregate yields a row even then,
    // so a missing row means an error.
    auto& select = reader.db().Statement("SELECT COALESCE(MAX(id), 0) FROM messages");
    if (!select.Row())
        throw StorageError("a read of the messages failed");
    return select.Int(0);
}

std::int64_t SqliteStorage::CountAccounts() {
    Reader reader(*this);
    auto& select = reader.db().Statement("SELECT count(*) FROM accounts");
    if (!select.Row())
        throw StorageError("a count of the accounts failed");
    return select.Int(0);
}

// Counts, for each child of `parent`, the entries below it that hold a number under `member`. A
// row scores/one/ann/points = 5 has grand scores/one, so parent scores with member points gives
// one a count of 1. Children without such an entry are left out.
std::vector<std::pair<std::string, std::int64_t>> SqliteStorage::CountOrdered(
    const DbPath& parent, const std::string& member) {
    Reader reader(*this);
    const std::string prefix = parent.empty() ? "" : parent.Text() + "/";
    // The range is that of a subtree, from "P/" up to "P0". For the root the upper bound is the
    // byte 0xFF, which does not occur in UTF-8 and so sorts after valid text.
    auto& select = reader.db()
                       .Statement(
                           "SELECT grand, count(*) FROM nodes WHERE grand >= ?1 AND grand < ?2 "
                           "AND leaf = ?3 AND num IS NOT NULL GROUP BY grand ORDER BY grand")
                       .Bind(1, prefix)
                       .Bind(2, parent.empty() ? std::string("\xff") : parent.Text() + "0")
                       .Bind(3, member);
    std::vector<std::pair<std::string, std::int64_t>> counts;
    while (select.Row()) {
        auto grand = select.Text(0);
        // Only the children of `parent` itself, not nodes further down.
        const auto key = grand.substr(std::min(prefix.size(), grand.size()));
        if (!key.empty() && key.find('/') == std::string::npos)
            counts.emplace_back(key, select.Int(1));
    }
    if (!select.ok())
        throw StorageError("a count of the entries failed");
    return counts;
}

}  // namespace cloudserver
