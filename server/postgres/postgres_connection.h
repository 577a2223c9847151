#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace cloudserver {

// One statement's answer: its rows as text, or the error that ended it.
class PostgresResult {
public:
    PostgresResult() = default;
    explicit PostgresResult(pg_result* result);
    PostgresResult(PostgresResult&& other) noexcept;
    PostgresResult& operator=(PostgresResult&& other) noexcept;
    ~PostgresResult();

    bool ok() const;
    // The five-character SQLSTATE of a failure ("" without one).
    std::string state() const;
    std::string error() const;
    int rows() const;
    bool IsNull(int row, int column) const;
    std::string Text(int row, int column) const;
    std::int64_t Int(int row, int column) const;

private:
    pg_result* result_ = nullptr;
};

using PostgresParams = std::vector<std::optional<std::string>>;

// A statement with text parameters ($1 …), prepared once on each connection under its name.
struct PostgresStatement {
    const char* name;
    const char* sql;
};

// One libpq connection. Statements named in `prepared` are prepared at the connection's
// start, so pipelined commands can use them.
class PostgresConnection {
public:
    struct Command {
        const PostgresStatement* statement;
        PostgresParams params;
    };

    // Null, with `error`, when the server cannot be reached or refuses.
    static std::unique_ptr<PostgresConnection> Open(
        const std::string& url, const std::vector<const PostgresStatement*>& prepared,
        std::string& error);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    bool Healthy() const;
    // Healthy, and not closed by the server while it sat idle.
    bool StillOpen();
    std::string LastError() const;
    // A statement without parameters, or several separated by ";".
    bool Exec(const std::string& sql);
    PostgresResult Query(const std::string& sql, const PostgresParams& params = {});
    PostgresResult Run(const PostgresStatement& statement, const PostgresParams& params);
    // Sends the commands in one stream and collects one result each: one network round
    // per segment of commands instead of one per command. Inside an open transaction an
    // error fails the commands after it as well.
    std::vector<PostgresResult> Pipeline(const std::vector<Command>& commands);

    // LISTEN and its notifications: the socket to wait on, and the channels heard since.
    int Socket() const;
    std::vector<std::pair<std::string, std::string>> TakeNotifications();

private:
    explicit PostgresConnection(pg_conn* conn) : conn_(conn) {}
    bool PipelineSegment(const std::vector<Command>& commands, std::size_t from, std::size_t to,
                         std::vector<PostgresResult>& results);

    pg_conn* conn_ = nullptr;
};

}  // namespace cloudserver
