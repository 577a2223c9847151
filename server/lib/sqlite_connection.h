#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace cloudserver {

// One prepared statement: bind, step through the rows, reset for the next use.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ok() const { return stmt_ != nullptr && !failed_; }
    // Clears the bindings and the last run, for the next use.
    SqliteStatement& Reset();
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, std::int64_t number);
    SqliteStatement& BindReal(int index, double number);
    SqliteStatement& BindNull(int index);
    // True while a row is ready; false at the end or on an error (then ok() is false).
    bool Row();
    // Runs to the end; false on an error.
    bool Run();
    std::string Text(int column) const;
    std::int64_t Int(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

// One connection to the database file, with its statements prepared once and reused.
class SqliteConnection {
public:
    ~SqliteConnection();
    // WAL journal, full sync on commit, a wait instead of an error when another
    // connection holds the write lock. Null (with `error`) when the file cannot be opened.
    static std::unique_ptr<SqliteConnection> Open(const std::string& file, std::string& error);

    bool Exec(std::string_view sql);
    // The statement for `sql`, prepared at its first use and reset for this one.
    SqliteStatement& Statement(const std::string& sql);
    std::string LastError() const;
    // Resets every prepared statement, so none keeps a read snapshot open.
    void ResetStatements();

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}

    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<SqliteStatement>> statements_;
};

}  // namespace cloudserver
