/*
 * Wraps SQLite's C calls so that a connection owns its handle and a cache of prepared statements
 * keyed by their SQL text. A caller asks the connection for a statement, binds its values, then
 * steps it with Row or Run; a failed bind or step is latched and shows in ok() until the next
 * reset. The connection has no lock of its own and is opened without SQLite's mutex, so it may
 * serve one thread at a time.
 */
#include "server/lib/sqlite_connection.h"

#include <sqlite3.h>

namespace cloudserver {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt_, nullptr) != SQLITE_OK) {
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

SqliteStatement& SqliteStatement::Reset() {
    failed_ = false;
    if (stmt_ != nullptr) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view may end before the
    // statement is stepped.
    if (stmt_ != nullptr &&
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        failed_ = true;
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t number) {
    if (stmt_ != nullptr && sqlite3_bind_int64(stmt_, index, number) != SQLITE_OK)
        failed_ = true;
    return *this;
}

SqliteStatement& SqliteStatement::BindReal(int index, double number) {
    if (stmt_ != nullptr && sqlite3_bind_double(stmt_, index, number) != SQLITE_OK)
        failed_ = true;
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    if (stmt_ != nullptr && sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        failed_ = true;
    return *this;
}

bool SqliteStatement::Row() {
    // A failed prepare or bind stops the statement here, so it does not run with a parameter
    // missing.
    if (!ok())
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        failed_ = true;
    // After a clean end the statement must be reset before another Row(), since a further step
    // would run it again from the start.
    return false;
}

bool SqliteStatement::Run() {
    while (Row()) {
    }
    return ok();
}

std::string SqliteStatement::Text(int column) const {
    // The text is fetched before its byte count, so the count is that of the UTF-8 form. A NULL
    // column reads as an empty string.
    const auto* text = sqlite3_column_text(stmt_, column);
    if (text == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

SqliteConnection::~SqliteConnection() {
    // sqlite3_close refuses a connection that still has prepared statements, so they are finalized
    // first.
    statements_.clear();
    sqlite3_close(db_);
}

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& file,
                                                         std::string& error) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the error text and must be closed.
        error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    sqlite3_busy_timeout(db, 10000);
    // Full sync makes each commit reach the disk before it returns, so an acknowledged
    // write survives a crash; WAL lets readers go on while the writer commits.
    if (!connection->Exec("PRAGMA journal_mode=WAL") ||
        !connection->Exec("PRAGMA synchronous=FULL")) {
        error = connection->LastError();
        return nullptr;
    }
    return connection;
}

bool SqliteConnection::Exec(std::string_view sql) {
    return sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The reference stays valid as long as the connection, but a second call with the same SQL resets
// the statement and drops the rows a caller is still reading.
SqliteStatement& SqliteConnection::Statement(const std::string& sql) {
    auto& slot = statements_[sql];
    if (!slot)
        slot = std::make_unique<SqliteStatement>(db_, sql);
    return slot->Reset();
}

void SqliteConnection::ResetStatements() {
    for (auto& [sql, statement] : statements_)
        statement->Reset();
}

std::string SqliteConnection::LastError() const {
    return sqlite3_errmsg(db_);
}

}  // namespace cloudserver
