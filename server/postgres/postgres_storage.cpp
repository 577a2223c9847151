/*
 * Stores a JSON tree, accounts and messages in PostgreSQL. Reads run on the caller's thread with a
 * pooled connection and throw StorageError when they fail. Writes go into a queue; writer threads
 * send neighbouring ones as one transaction, and the caller blocks until its status is set. A
 * listener thread hears notifications from the database, drops cached accounts that were removed
 * and wakes the message listener. Open migrates the schema before anything prepares statements,
 * and the destructor lets the writers empty the queue before it stops the listener.
 */
#include "server/postgres/postgres_storage.h"

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "server/lib/node_rows.h"
#include "server/postgres/postgres_schema.h"

namespace cloudserver {
namespace {

// The rows under a node are the paths from "P/" up to, not including, "P0": '0' is the
// character after '/', and no key holds a '/'.
constexpr PostgresStatement READ_NODE{
    "mv_read", "SELECT path, value FROM nodes WHERE path = $1 OR (path >= $2 AND path < $3)"};
constexpr PostgresStatement READ_ALL{"mv_read_all", "SELECT path, value FROM nodes"};
// The inner LIMIT ends the scan early, so counting a large node costs no more than the caller's
// limit. With a limit of 1 this is a test for presence.
constexpr PostgresStatement COUNT_NODE{
    "mv_count",
    "SELECT count(*) FROM (SELECT 1 FROM nodes WHERE path = $1 OR (path >= $2 AND path < $3) "
    "LIMIT $4) s"};
constexpr PostgresStatement COUNT_ALL{"mv_count_all",
                                      "SELECT count(*) FROM (SELECT 1 FROM nodes LIMIT $1) s"};
// The top children by the index, then each one's rows by the primary key: a child's range
// also holds siblings whose key merely starts with it, which the reader skips.
constexpr PostgresStatement TOP_LAST{
    "mv_top_last",
    "SELECT t.child, n.path, n.value FROM (SELECT child, num FROM nodes WHERE grand = $1 AND "
    "leaf = $2 AND num IS NOT NULL ORDER BY num DESC, child DESC LIMIT $3) t JOIN nodes n ON "
    "n.path >= $4 || t.child AND n.path < $4 || t.child || '0' ORDER BY t.num DESC, t.child "
    "DESC, n.path"};
// The order is path, six arrays of equal length, quota root and quota maximum, as PutCommand
// builds them. The answer is 0 for a write done and 1 for one over quota.
constexpr PostgresStatement PUT{"mv_put", "SELECT morvale_put($1, $2, $3, $4, $5, $6, $7, $8, $9)"};
// BEGIN and COMMIT are prepared because Pipeline sends nothing but prepared statements.
constexpr PostgresStatement BEGIN_WORK{"mv_begin", "BEGIN"};
constexpr PostgresStatement COMMIT_WORK{"mv_commit", "COMMIT"};
// Held until the transaction ends. The first key is the one morvale_put uses for its quota lock,
// so a guard and a quota root with the same path wait for each other. Two paths with the same hash
// merely wait without need.
constexpr PostgresStatement LOCK{"mv_lock",
                                 "SELECT pg_advisory_xact_lock(1297503811, hashtext($1))"};
constexpr PostgresStatement REMOVE_MATCHING{"mv_remove_matching",
                                            "DELETE FROM nodes WHERE path ~ $1"};
constexpr PostgresStatement ADD_ACCOUNT{
    "mv_add_account", "INSERT INTO accounts (uid, refresh_hash, created) VALUES ($1, $2, $3)"};
constexpr PostgresStatement FIND_ACCOUNT{
    "mv_find_account", "SELECT refresh_hash, created FROM accounts WHERE uid = $1"};
constexpr PostgresStatement REMOVE_ACCOUNT{"mv_remove_account",
                                           "DELETE FROM accounts WHERE uid = $1"};
constexpr PostgresStatement COUNT_ACCOUNTS{"mv_count_accounts", "SELECT count(*) FROM accounts"};
constexpr PostgresStatement ADD_MESSAGE{
    "mv_add_message", "INSERT INTO messages (topic, sender, body) VALUES ($1, $2, $3)"};
constexpr PostgresStatement MESSAGES_AFTER{
    "mv_messages_after",
    "SELECT id, topic, sender, body FROM messages WHERE id > $1 ORDER BY id LIMIT $2"};
constexpr PostgresStatement LAST_MESSAGE{"mv_last_message",
                                         "SELECT coalesce(max(id), 0) FROM messages"};
constexpr PostgresStatement COUNT_ORDERED{
    "mv_count_ordered",
    "SELECT grand, count(*) FROM nodes WHERE grand >= $1 AND grand < $2 AND leaf = $3 AND num "
    "IS NOT NULL GROUP BY grand ORDER BY grand"};

// Connect prepares what is listed here. A statement left out would be unknown to the server and
// fail when it is run.
const std::vector<const PostgresStatement*> STATEMENTS = {
    &READ_NODE,       &READ_ALL,       &COUNT_NODE,
    &COUNT_ALL,       &TOP_LAST,       &PUT,
    &BEGIN_WORK,      &COMMIT_WORK,    &LOCK,
    &REMOVE_MATCHING, &ADD_ACCOUNT,    &FIND_ACCOUNT,
    &REMOVE_ACCOUNT,  &COUNT_ACCOUNTS, &ADD_MESSAGE,
    &MESSAGES_AFTER,  &LAST_MESSAGE,   &COUNT_ORDERED};

// Accounts known to exist are trusted this long without asking again; a removal anywhere
// is heard at once through the listener.
constexpr auto ACCOUNT_TTL = std::chrono::seconds(60);
// At this size the whole cache is dropped and fills again from the database, which bounds its
// memory without tracking ages.
constexpr std::size_t MAX_CACHED_ACCOUNTS = 200000;
constexpr auto READER_WAIT = std::chrono::seconds(5);

using Status = Storage::WriteStatus;

// Writes a PostgreSQL array as text. Quoting each item keeps commas, braces and the word NULL
// plain data, and an unquoted NULL stands for an empty optional: the items a"b and nothing become
// {"a\"b",NULL}.
std::string ArrayLiteral(const std::vector<std::optional<std::string>>& items) {
    std::string out = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        if (!items[i]) {
            out += "NULL";
            continue;
        }
        out += '"';
        for (const char c : *items[i]) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// Turns a JSON number into text for a double precision column. Seventeen significant digits bring
// back the same double. A number too large for a double, such as 1e999, becomes Infinity, where
// PostgreSQL would refuse the original digits as out of range.
std::string Number(const std::string& json) {
    const double value = std::strtod(json.c_str(), nullptr);
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// One write's call: the leaves' rows as arrays, as the SQLite store keeps them.
PostgresConnection::Command PutCommand(const DbPath& path, const nlohmann::json& value,
                                       const std::optional<Storage::Quota>& quota) {
    // Entry i of all six lists describes leaf i. Each leaf adds to every list, since unnest in
    // morvale_put puts them side by side as rows.
    std::vector<std::optional<std::string>> paths, values, grands, childs, leafs, nums;
    for (const auto& leaf : NodeRows::Flatten(path, value)) {
        paths.emplace_back(leaf.path.Text());
        values.emplace_back(leaf.json);
        const char first = leaf.json.empty() ? ' ' : leaf.json[0];
        // In JSON only a number begins with a minus sign or a digit, so the first character is
        // enough to tell.
        const bool number = first == '-' || (first >= '0' && first <= '9');
        const std::size_t n = leaf.path.size();
        // The ordering columns need a child and a grandparent above the leaf. The number 5 at
        // a/b/c is stored with grand a, child b, leaf c and num 5, which lets the children of a be
        // ordered by their c.
        if (number && n >= 2) {
            grands.emplace_back(leaf.path.Prefix(n - 2).Text());
            childs.emplace_back(leaf.path[n - 2]);
            leafs.emplace_back(leaf.path[n - 1]);
            nums.emplace_back(Number(leaf.json));
        } else {
            // Other leaves carry NULL here, which keeps them out of the partial index and the
            // ordered queries.
            grands.emplace_back();
            childs.emplace_back();
            leafs.emplace_back();
            nums.emplace_back();
        }
    }
    PostgresParams params = {path.Text(),          ArrayLiteral(paths),  ArrayLiteral(values),
                             ArrayLiteral(grands), ArrayLiteral(childs), ArrayLiteral(leafs),
                             ArrayLiteral(nums)};
    // A NULL quota root makes morvale_put skip both the lock and the sum.
    if (quota) {
        params.emplace_back(quota->root.Text());
        params.emplace_back(std::to_string(quota->maxBytes));
    } else {
        params.emplace_back();
        params.emplace_back();
    }
    return {&PUT, std::move(params)};
}

// For a/b the bounds are a/b, a/b/ and a/b0, which take in a/b/c but not a/bc. The empty path does
// not fit this scheme, so Read and CountLeaves use other statements for the root.
PostgresParams Range(const DbPath& path) {
    const auto text = path.Text();
    return {text, text + "/", text + "0"};
}

// A pattern's paths as a regular expression: "*" is any one key, other keys are literal.
std::string PatternRegex(const DbPath& pattern) {
    std::string regex = "^";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i > 0)
            regex += '/';
        if (pattern[i] == "*") {
            regex += "[^/]+";
            continue;
        }
        for (const char c : pattern[i]) {
            const auto byte = static_cast<unsigned char>(c);
            // Letters and digits stay bare, because a backslash would give some of them a special
            // meaning. Bytes from 0x80 up are parts of UTF-8 characters, which a backslash in
            // between would tear apart.
            if (byte < 0x80 && !std::isalnum(byte))
                regex += '\\';
            regex += c;
        }
    }
    // The match ends at a slash or at the end of the path: a/b takes a/b and a/b/c, but not a/bc.
    return regex + "(/|$)";
}

// Judges a write by the answer of morvale_put. A write over quota is a normal row holding 1 and
// not an SQL error, so it does not abort the other writes in its transaction.
Status PutResult(std::vector<PostgresResult>::const_iterator result) {
    if (!result->ok() || result->rows() != 1)
        return Status::Failed;
    return result->Int(0, 0) == 0 ? Status::Ok : Status::OverQuota;
}

// Looks at success alone, not at how many rows changed: removing an account that does not exist is
// Ok.
Status CommandResult(std::vector<PostgresResult>::const_iterator result) {
    return result->ok() ? Status::Ok : Status::Failed;
}

// Passes a good result through and throws for a failed one. The result is taken by value and moved
// out again, since PostgresResult cannot be copied.
template <typename T>
T Need(T result, const char* what) {
    if (!result.ok())
        throw StorageError(std::string(what) + ": " + result.error());
    return result;
}

nlohmann::json BuildNode(const PostgresResult& rows, std::size_t depth) {
    nlohmann::json node;
    for (int row = 0; row < rows.rows(); ++row)
        NodeRows::Insert(node, NodeRows::SplitKeys(rows.Text(row, 0)), depth, rows.Text(row, 1));
    // Arrays are restored once the last row is in, because before that the node's keys are
    // incomplete.
    NodeRows::RestoreArrays(node);
    return node;
}

}  // namespace

// A reader connection borrowed from the pool for one read.
class PostgresStorage::Lease {
public:
    // When TakeReader throws, the lease does not come into being and its destructor does not run.
    // TakeReader has to put the pool's count right itself in that case.
    explicit Lease(PostgresStorage& storage) : storage_(storage), db_(storage.TakeReader()) {}
    ~Lease() { storage_.ReturnReader(std::move(db_)); }
    PostgresConnection* operator->() { return db_.get(); }

private:
    PostgresStorage& storage_;
    std::unique_ptr<PostgresConnection> db_;
};

PostgresStorage::PostgresStorage(Options options) : options_(std::move(options)) {}

std::unique_ptr<PostgresStorage> PostgresStorage::Open(Options options, std::string& error) {
    std::unique_ptr<PostgresStorage> storage(new PostgresStorage(std::move(options)));
    {
        // This connection prepares nothing, because on a new database the tables and morvale_put
        // do not exist yet. It closes at the end of the block, once the schema is in place.
        auto first = PostgresConnection::Open(storage->options_.url, {}, error);
        if (first == nullptr || !PostgresSchema::Migrate(*first, error))
            return nullptr;
    }
    // Opening one reader at once lets Open report a statement that does not fit the schema,
    // instead of the first read.
    auto reader = storage->Connect(error);
    if (reader == nullptr)
        return nullptr;
    // No lock is needed here, as no other thread has been started yet.
    storage->openReaders_ = 1;
    storage->idleReaders_.push_back(std::move(reader));
    // At least one writer runs, or a queued write would block its caller for good. The threads
    // keep a plain pointer to the storage, which stays valid because the destructor joins them.
    for (std::size_t i = 0; i < std::max<std::size_t>(storage->options_.writers, 1); ++i)
        storage->writers_.emplace_back([s = storage.get()] { s->WriterLoop(); });
    storage->listener_ = std::thread([s = storage.get()] { s->ListenLoop(); });
    return storage;
}

PostgresStorage::~PostgresStorage() {
    {
        // The flag is set under the lock, so a writer cannot miss it between checking its
        // condition and going to sleep.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueReady_.notify_all();
    // A writer leaves its loop only when the queue is empty, so writes accepted before the stop
    // still run and their callers get an answer.
    for (auto& writer : writers_)
        writer.join();
    // The listener looks at this flag after a poll of at most 200 ms or a pause of 100 ms, so the
    // join is short unless it is busy connecting.
    listening_ = false;
    if (listener_.joinable())
        listener_.join();
}

void PostgresStorage::Log(ServerLogLevel level, const std::string& line) const {
    if (options_.log)
        options_.log(level, line);
}

std::unique_ptr<PostgresConnection> PostgresStorage::Connect(std::string& error) const {
    return PostgresConnection::Open(options_.url, STATEMENTS, error);
}

// Hands out an idle connection that is still open, or opens a new one while the pool has room.
// openReaders_ counts idle and borrowed connections together, including one that is still being
// opened.
std::unique_ptr<PostgresConnection> PostgresStorage::TakeReader() {
    std::unique_lock lock(readersMutex_);
    const auto ready = [this] {
        return !idleReaders_.empty() || openReaders_ < std::max<std::size_t>(options_.readers, 1);
    };
    // wait_for gives up after READER_WAIT, so a read fails with an error instead of hanging while
    // the pool is used up.
    if (!readerFree_.wait_for(lock, READER_WAIT, ready))
        throw StorageError("every database connection is busy");
    // Connections a restarted database closed while they sat idle are dropped here, so
    // the first reads after a restart do not fail on them.
    while (!idleReaders_.empty()) {
        // The connection returned last is taken first.
        auto reader = std::move(idleReaders_.back());
        idleReaders_.pop_back();
        if (reader->StillOpen())
            return reader;
        --openReaders_;
    }
    // The place is counted before the lock is released, so threads connecting at the same time
    // cannot exceed the limit. Connecting itself happens without the lock, or a slow database
    // would block threads that merely return a connection.
    ++openReaders_;
    lock.unlock();
    std::string error;
    auto reader = Connect(error);
    if (reader == nullptr) {
        // Gives the reserved place back and wakes a waiting thread, which may then try to connect
        // itself.
        ReturnReader(nullptr);
        throw StorageError(error);
    }
    return reader;
}

void PostgresStorage::ReturnReader(std::unique_ptr<PostgresConnection> connection) {
    {
        std::lock_guard lock(readersMutex_);
        // A connection the database dropped is closed rather than handed on.
        if (connection != nullptr && connection->Healthy())
            idleReaders_.push_back(std::move(connection));
        else
            --openReaders_;
    }
    // Either outcome can serve a waiting thread: there is an idle connection to take or room to
    // open one.
    readerFree_.notify_one();
}

// Reads the node in one statement, which sees one snapshot of the table, so a write committed
// meanwhile is either wholly in the result or not at all.
nlohmann::json PostgresStorage::Read(const DbPath& path) {
    Lease db(*this);
    if (path.empty())
        return BuildNode(Need(db->Run(READ_ALL, {}), "a read failed"), 0);
    return BuildNode(Need(db->Run(READ_NODE, Range(path)), "a read failed"), path.size());
}

std::size_t PostgresStorage::CountLeaves(const DbPath& path, std::size_t limit) {
    Lease db(*this);
    auto params = path.empty() ? PostgresParams{} : Range(path);
    // The limit follows the range as $4 for a node, and is the sole parameter $1 for the whole
    // tree.
    params.emplace_back(std::to_string(limit));
    const auto count =
        Need(db->Run(path.empty() ? COUNT_ALL : COUNT_NODE, params), "a count failed");
    return static_cast<std::size_t>(count.Int(0, 0));
}

// Returns up to `limit` children in ascending order, those without a number at `child` first. With
// `last` the index query is tried first, and it suffices when it finds `limit` numbered children.
// With fewer, the unnumbered ones have to fill the gap: for a limit of 3 and two numbered
// children, one unnumbered child belongs in the answer, so the whole node is read.
std::vector<std::pair<std::string, nlohmann::json>> PostgresStorage::OrderedChildren(
    const DbPath& path, const std::string& child, std::size_t limit, bool last) {
    std::vector<std::pair<std::string, nlohmann::json>> children;
    const std::string prefix = path.empty() ? "" : path.Text() + "/";
    if (last) {
        PostgresResult rows;
        {
            // The block returns this connection before Read below borrows one. In a pool of one,
            // holding on to it would make Read wait for its own caller until the timeout.
            Lease db(*this);
            rows = Need(db->Run(TOP_LAST, {path.Text(), child, std::to_string(limit), prefix}),
                        "the ordered read failed");
        }
        for (int row = 0; row < rows.rows(); ++row) {
            const auto key = rows.Text(row, 0);
            const auto rowPath = rows.Text(row, 1);
            const auto tail = rowPath.substr(prefix.size());
            // The range of child a runs from p/a up to p/a0 and so also takes in p/a-b/x, because
            // '-' sorts before '0'. Such rows belong to a sibling.
            if (tail != key && tail.rfind(key + "/", 0) != 0)
                continue;
            // The query sorts by number, then child, then path, so a child's rows stand together
            // and comparing with the last entry is enough.
            if (children.empty() || children.back().first != key)
                children.emplace_back(key, nlohmann::json());
            NodeRows::Insert(children.back().second, NodeRows::SplitKeys(rowPath), path.size() + 1,
                             rows.Text(row, 2));
        }
        if (children.size() == limit) {
            for (auto& [key, value] : children)
                NodeRows::RestoreArrays(value);
            // The query delivers the highest number first, while callers get ascending order.
            std::reverse(children.begin(), children.end());
            return children;
        }
    }
    // Children without a number order before every number; with room for them, the whole
    // node is read in one statement and ordered here, as the index orders.
    const auto node = Read(path);
    std::vector<std::pair<double, std::string>> numbers;
    std::set<std::string> others;
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (value.is_object() && value.contains(child) && value[child].is_number())
                numbers.emplace_back(value[child].get<double>(), key);
            else
                others.insert(key);
        }
    }
    // Pairs compare by number and then by key in byte order, the same order as the index with its
    // "C" collation. The set already holds the other keys in that order.
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> keys(others.begin(), others.end());
    for (const auto& number : numbers)
        keys.push_back(number.second);
    // With keys x and y without a number, a = 1 and b = 2, the order is x, y, a, b. A limit of 3
    // keeps y, a, b for `last` and x, y, a otherwise.
    if (last && keys.size() > limit)
        keys.erase(keys.begin(), keys.end() - static_cast<std::ptrdiff_t>(limit));
    if (!last && keys.size() > limit)
        keys.resize(limit);
    // Drops what the index query may have gathered before it turned out too short.
    children.clear();
    for (auto& key : keys)
        children.emplace_back(key, node[key]);
    return children;
}

Storage::WriteStatus PostgresStorage::Put(const DbPath& path, const nlohmann::json& normalValue,
                                          const std::optional<Quota>& quota) {
    return Submit({PutCommand(path, normalValue, quota)}, PutResult);
}

Storage::WriteStatus PostgresStorage::PutAll(
    const std::vector<std::pair<DbPath, nlohmann::json>>& values) {
    // Capturing by reference works because SubmitExclusive returns only after the function has run
    // or the write was refused.
    return SubmitExclusive([&values](PostgresConnection& db) {
        std::vector<Command> commands = {{&BEGIN_WORK, {}}};
        for (const auto& [path, value] : values)
            commands.push_back(PutCommand(path, value, std::nullopt));
        commands.push_back({&COMMIT_WORK, {}});
        const auto results = db.Pipeline(commands);
        // A broken stream leaves fewer results than commands. Looking at ok() is enough for the
        // writes, because without a quota morvale_put has no way to return 1.
        const bool ok = results.size() == commands.size() &&
                        std::all_of(results.begin(), results.end(),
                                    [](const PostgresResult& r) { return r.ok(); });
        return ok ? Status::Ok : Status::Failed;
    });
}

// The guard's lock makes racing writers take turns; the second then sees the first's
// commit and writes nothing.
Storage::WriteStatus PostgresStorage::PutAllUnlessPresent(
    const DbPath& guard, const std::vector<std::pair<DbPath, nlohmann::json>>& values) {
    return SubmitExclusive([&guard, &values](PostgresConnection& db) {
        if (!db.Exec("BEGIN"))
            return Status::Failed;
        auto params = Range(guard);
        params.emplace_back("1");
        // Lock and count are separate statements on purpose. Under PostgreSQL's default isolation
        // each statement takes a fresh snapshot, so the count made after waiting sees what the
        // previous holder of the lock committed.
        const auto locked = db.Run(LOCK, {guard.Text()});
        const auto present = db.Run(COUNT_NODE, params);
        if (!locked.ok() || !present.ok() || present.rows() != 1) {
            db.Exec("ROLLBACK");
            return Status::Failed;
        }
        // One row at or below the guard is enough, hence the limit of 1. The rollback also
        // releases the lock.
        if (present.Int(0, 0) > 0) {
            db.Exec("ROLLBACK");
            return Status::Present;
        }
        for (const auto& [path, value] : values) {
            std::vector<PostgresResult> one;
            const auto command = PutCommand(path, value, std::nullopt);
            // PutResult judges through an iterator into a list of results, so the single result is
            // put into one.
            one.push_back(db.Run(*command.statement, command.params));
            if (PutResult(one.cbegin()) != Status::Ok) {
                // Undoes the values written before this one too, so either the whole set is stored
                // or nothing.
                db.Exec("ROLLBACK");
                return Status::Failed;
            }
        }
        return db.Exec("COMMIT") ? Status::Ok : Status::Failed;
    });
}

Storage::WriteStatus PostgresStorage::RemoveMatching(const DbPath& pattern) {
    // The function keeps its own copy of the finished expression. It opens no transaction, since a
    // single DELETE is one by itself.
    return SubmitExclusive([regex = PatternRegex(pattern)](PostgresConnection& db) {
        return db.Run(REMOVE_MATCHING, {regex}).ok() ? Status::Ok : Status::Failed;
    });
}

Storage::WriteStatus PostgresStorage::AddAccount(const Account& account) {
    // A uid that is already taken violates the primary key. That aborts the shared transaction,
    // after which RunBatch runs its writes one by one and this one alone ends as Failed.
    return Submit(
        {{&ADD_ACCOUNT, {account.uid, account.refreshHash, std::to_string(account.created)}}},
        CommandResult);
}

std::optional<Storage::Account> PostgresStorage::FindAccount(const std::string& uid) {
    // Taken before the query, so the time the query needs counts towards the entry's age.
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(accountsMutex_);
        const auto it = accounts_.find(uid);
        if (it != accounts_.end() && now - it->second.at < ACCOUNT_TTL)
            return it->second.account;
    }
    PostgresResult found;
    {
        // The accounts lock is not held during the query, so a slow database does not hold up
        // lookups that the cache can answer.
        Lease db(*this);
        found = Need(db->Run(FIND_ACCOUNT, {uid}), "a read of the accounts failed");
    }
    // A missing account is not cached, so one added later is found by the next call.
    if (found.rows() == 0)
        return std::nullopt;
    Account account{uid, found.Text(0, 0), found.Int(0, 1)};
    std::lock_guard lock(accountsMutex_);
    if (accounts_.size() >= MAX_CACHED_ACCOUNTS)
        accounts_.clear();
    accounts_[uid] = {account, now};
    return account;
}

Storage::WriteStatus PostgresStorage::RemoveAccount(const std::string& uid) {
    // The entry is erased after the write has ended, so this server need not wait for its own
    // notification. After a failed removal the erasure costs one more query.
    const auto status = Submit({{&REMOVE_ACCOUNT, {uid}}}, CommandResult);
    std::lock_guard lock(accountsMutex_);
    accounts_.erase(uid);
    return status;
}

Storage::WriteStatus PostgresStorage::AddMessage(const Message& message) {
    // The insert fires a trigger whose notification PostgreSQL delivers at commit, so a server
    // that is woken can already read the message.
    return Submit({{&ADD_MESSAGE, {message.topic, message.sender, message.body}}}, CommandResult);
}

std::vector<Storage::Message> PostgresStorage::MessagesAfter(std::int64_t id, std::size_t limit) {
    Lease db(*this);
    // Ids rise and `id` itself is left out, so passing the last id received fetches the next page.
    const auto rows = Need(db->Run(MESSAGES_AFTER, {std::to_string(id), std::to_string(limit)}),
                           "a read of the messages failed");
    std::vector<Message> messages;
    for (int row = 0; row < rows.rows(); ++row)
        messages.push_back(
            {rows.Int(row, 0), rows.Text(row, 1), rows.Text(row, 2), rows.Text(row, 3)});
    return messages;
}

std::int64_t PostgresStorage::LastMessageId() {
    Lease db(*this);
    return Need(db->Run(LAST_MESSAGE, {}), "a read of the messages failed").Int(0, 0);
}

void PostgresStorage::SetMessageListener(std::function<void()> listener) {
    // The same lock is held while the listener runs. Once this returns, the old listener is no
    // longer running; for the same reason a listener must not call this method.
    std::lock_guard lock(listenerMutex_);
    messageListener_ = std::move(listener);
}

std::int64_t PostgresStorage::CountAccounts() {
    Lease db(*this);
    return Need(db->Run(COUNT_ACCOUNTS, {}), "a count of the accounts failed").Int(0, 0);
}

// Counts, for each direct child of `parent`, how many entries below it have a number at `member`.
// Entries are grouped by the stored grandparent path, so no values are read.
std::vector<std::pair<std::string, std::int64_t>> PostgresStorage::CountOrdered(
    const DbPath& parent, const std::string& member) {
    const std::string prefix = parent.empty() ? "" : parent.Text() + "/";
    PostgresResult rows;
    {
        Lease db(*this);
        rows = Need(
            db->Run(COUNT_ORDERED, {prefix, parent.empty() ? "\x7f" : parent.Text() + "0", member}),
            "a count of the entries failed");
    }
    std::vector<std::pair<std::string, std::int64_t>> counts;
    for (int row = 0; row < rows.rows(); ++row) {
        const auto grand = rows.Text(row, 0);
        // Below the parent p, grand p/x counts for x, while p/x/y lies deeper and is skipped. The
        // minimum keeps substr from throwing on a path shorter than the prefix.
        const auto key = grand.substr(std::min(prefix.size(), grand.size()));
        if (!key.empty() && key.find('/') == std::string::npos)
            counts.emplace_back(key, rows.Int(row, 1));
    }
    return counts;
}

// Queues commands that may share a transaction with other callers' writes, so they must not
// contain BEGIN or COMMIT. `judge` receives the position of their first result.
Storage::WriteStatus PostgresStorage::Submit(std::vector<Command> commands, Judge judge) {
    Pending pending{std::move(commands), std::move(judge), {}, {}};
    return Enqueue(pending);
}

// Queues work that gets a writer's connection to itself and must finish any transaction it opens.
Storage::WriteStatus PostgresStorage::SubmitExclusive(Exclusive exclusive) {
    Pending pending{{}, {}, std::move(exclusive), {}};
    return Enqueue(pending);
}

// The queue holds a pointer to an object on the caller's stack. It stays valid because the caller
// blocks here until a writer sets the promise.
Storage::WriteStatus PostgresStorage::Enqueue(Pending& pending) {
    auto done = pending.done.get_future();
    {
        std::lock_guard lock(queueMutex_);
        // After the stop the writers may already be gone, so a write queued now could wait for
        // ever.
        if (stopping_)
            return Status::Failed;
        queue_.push_back(&pending);
    }
    queueReady_.notify_one();
    return done.get();
}

// Takes work from the front, in order. The queue A, B, exclusive X, C gives the batches A and B,
// then X, then C. An empty batch comes back only when the storage is stopping and nothing is left,
// which ends WriterLoop.
std::vector<PostgresStorage::Pending*> PostgresStorage::TakeBatch() {
    std::unique_lock lock(queueMutex_);
    queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    std::vector<Pending*> batch;
    // Work that needs its own transaction goes alone; shared writes go together up to it.
    if (!queue_.empty() && queue_.front()->exclusive) {
        batch.push_back(queue_.front());
        queue_.pop_front();
        return batch;
    }
    while (!queue_.empty() && !queue_.front()->exclusive && batch.size() < MAX_BATCH) {
        batch.push_back(queue_.front());
        queue_.pop_front();
    }
    return batch;
}

void PostgresStorage::WriterLoop() {
    // Each writer keeps a connection of its own, opened with its first batch and reused while it
    // is healthy.
    std::unique_ptr<PostgresConnection> db;
    for (;;) {
        auto batch = TakeBatch();
        if (batch.empty())
            return;
        RunBatch(db, batch);
    }
}

// Gives every write in the batch a status on each path through it; one left without would block
// its caller for good.
void PostgresStorage::RunBatch(std::unique_ptr<PostgresConnection>& db,
                               std::vector<Pending*>& batch) {
    if (db == nullptr || !db->Healthy()) {
        std::string error;
        db = Connect(error);
        if (db == nullptr) {
            // With no connection the batch fails at once instead of waiting for the database to
            // return. The next batch tries to connect again.
            for (auto* pending : batch)
                pending->done.set_value(Status::Failed);
            return;
        }
    }
    if (batch.front()->exclusive) {
        // What the function returns goes straight to the caller; it is not tried a second time.
        batch.front()->done.set_value(batch.front()->exclusive(*db));
        return;
    }
    auto statuses = RunInTransaction(*db, batch);
    // A batch that failed as a whole (a deadlock, a lost race for a row) is tried once
    // more write by write, so one write's failure is not every other's.
    if (statuses.empty() && db->Healthy()) {
        for (auto* pending : batch) {
            const auto one = RunInTransaction(*db, {pending});
            statuses.push_back(one.empty() ? Status::Failed : one.front());
        }
    }
    // Fills in Failed where no status was reached, as after a lost connection.
    statuses.resize(batch.size(), Status::Failed);
    // Once its value is set, the caller may return and its Pending is gone, so the pointer must
    // not be used afterwards.
    for (std::size_t i = 0; i < batch.size(); ++i)
        batch[i]->done.set_value(statuses[i]);
}

// Runs the units between one BEGIN and COMMIT and returns a status for each, or an empty list if
// any command failed.
std::vector<Storage::WriteStatus> PostgresStorage::RunInTransaction(
    PostgresConnection& db, const std::vector<Pending*>& units) {
    std::vector<Command> commands = {{&BEGIN_WORK, {}}};
    for (const auto* unit : units)
        commands.insert(commands.end(), unit->commands.begin(), unit->commands.end());
    commands.push_back({&COMMIT_WORK, {}});
    const auto results = db.Pipeline(commands);
    // An aborted transaction's COMMIT answers as a rollback: every answer must be good.
    if (results.size() != commands.size() ||
        !std::all_of(results.begin(), results.end(),
                     [](const PostgresResult& r) { return r.ok(); }))
        return {};
    std::vector<Status> statuses;
    // Starts behind the answer to BEGIN. Two units of one command each have their answers at 1 and
    // 2, with COMMIT at 3.
    auto at = results.cbegin() + 1;
    for (const auto* unit : units) {
        statuses.push_back(unit->judge(at));
        at += static_cast<std::ptrdiff_t>(unit->commands.size());
    }
    return statuses;
}

// Keeps one connection listening and reconnects when it is lost. Notifications sent in between are
// gone, so after each connection the cache is emptied and the message listener woken once.
void PostgresStorage::ListenLoop() {
    std::unique_ptr<PostgresConnection> db;
    const auto wake = [this] {
        std::lock_guard lock(listenerMutex_);
        if (messageListener_)
            messageListener_();
    };
    while (listening_) {
        if (db == nullptr || !db->Healthy()) {
            std::string error;
            db = Connect(error);
            if (db == nullptr || !db->Exec("LISTEN morvale_messages; LISTEN morvale_accounts")) {
                db.reset();
                // Waits a second before the next try, in short steps so that the destructor is not
                // held up.
                for (int i = 0; i < 10 && listening_; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            // Whatever happened while no one listened is looked at again.
            {
                // Emptied after LISTEN has succeeded. The other way round, a removal between the
                // two steps would go unheard while its account could be cached again.
                std::lock_guard lock(accountsMutex_);
                accounts_.clear();
            }
            wake();
        }
        // Waits for at most 200 ms, which bounds how late the loop notices a stop.
        // TakeNotifications runs in any case; its read also reveals a lost connection, which the
        // next round replaces.
        pollfd socket{db->Socket(), POLLIN, 0};
        ::poll(&socket, 1, 200);
        bool messages = false;
        for (const auto& [channel, payload] : db->TakeNotifications()) {
            if (channel == "morvale_accounts") {
                std::lock_guard lock(accountsMutex_);
                // The payload is the uid of the deleted row, as set by the trigger on the accounts
                // table.
                accounts_.erase(payload);
            } else {
                // Several stored messages lead to one wake, sent after the loop, so the listener
                // has to fetch whatever is new and not expect one call per message.
                messages = true;
            }
        }
        if (messages)
            wake();
    }
}

}  // namespace cloudserver
