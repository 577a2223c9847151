/*
 * Wraps libpq: one class owns a result, the other owns a connection and turns its calls into such
 * results. Open connects and prepares the named statements, after which Run and Pipeline refer to
 * them by name alone. Parameters and answers travel as text. Pipeline sends commands in segments
 * and reads back one result per command; when the stream gets out of step it closes the
 * connection, which Healthy then reports.
 */
#include "server/postgres/postgres_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>

namespace cloudserver {
namespace {

// Commands sent before their answers are read: the answers of one segment fit in the
// socket's buffers, so neither side ever blocks on a full pipe.
constexpr std::size_t SEGMENT = 256;

// The pointers borrow from `params`, which must outlive the libpq call they are passed to. An
// empty optional becomes a null pointer, which libpq sends as SQL NULL.
std::vector<const char*> Values(const PostgresParams& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params)
        values.push_back(param ? param->c_str() : nullptr);
    return values;
}

}  // namespace

PostgresResult::PostgresResult(pg_result* result) : result_(result) {}

PostgresResult::PostgresResult(PostgresResult&& other) noexcept : result_(other.result_) {
    // The source gives up the pointer, or both destructors would free the same result; PQclear
    // accepts null.
    other.result_ = nullptr;
}

PostgresResult& PostgresResult::operator=(PostgresResult&& other) noexcept {
    // Without this test, assigning a result to itself would free the rows it is about to keep.
    if (this != &other) {
        PQclear(result_);
        result_ = other.result_;
        other.result_ = nullptr;
    }
    return *this;
}

PostgresResult::~PostgresResult() {
    PQclear(result_);
}

bool PostgresResult::ok() const {
    // A missing result counts as a failure: libpq returns null when it runs out of memory or
    // cannot send the command.
    const auto status = result_ != nullptr ? PQresultStatus(result_) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string PostgresResult::state() const {
    const char* state =
        result_ != nullptr ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
    return state != nullptr ? state : "";
}

std::string PostgresResult::error() const {
    if (result_ == nullptr)
        return "no answer from the database";
    const char* text = PQresultErrorMessage(result_);
    // libpq's message is empty when the result is no error, so the name of the status stands in
    // for it.
    return text != nullptr && *text != '\0' ? text : PQresStatus(PQresultStatus(result_));
}

int PostgresResult::rows() const {
    return result_ != nullptr ? PQntuples(result_) : 0;
}

bool PostgresResult::IsNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}

// Row and column must lie within the result, here and in Int. A NULL field reads as "" here and as
// 0 in Int, so IsNull is what tells them apart.
std::string PostgresResult::Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PostgresResult::Int(int row, int column) const {
    return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

std::unique_ptr<PostgresConnection> PostgresConnection::Open(
    const std::string& url, const std::vector<const PostgresStatement*>& prepared,
    std::string& error) {
    // The URL's own settings win over these defaults.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    // The last argument of PQconnectdbParams lets `dbname` hold a whole URL. It stands last
    // because later settings replace earlier ones.
    const char* values[] = {"5", "morvale-cloud", url.c_str(), nullptr};
    std::unique_ptr<PostgresConnection> connection(
        new PostgresConnection(PQconnectdbParams(keys, values, 1)));
    if (connection->conn_ == nullptr || PQstatus(connection->conn_) != CONNECTION_OK) {
        error = "cannot connect to PostgreSQL: " + connection->LastError();
        return nullptr;
    }
    // One statement the server refuses fails the whole opening, and returning null closes the
    // connection through its destructor.
    for (const auto* statement : prepared) {
        PostgresResult result(
            PQprepare(connection->conn_, statement->name, statement->sql, 0, nullptr));
        if (!result.ok()) {
            error = std::string("cannot prepare ") + statement->name + ": " + result.error();
            return nullptr;
        }
    }
    return connection;
}

PostgresConnection::~PostgresConnection() {
    PQfinish(conn_);
}

bool PostgresConnection::Healthy() const {
    return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK;
}

bool PostgresConnection::StillOpen() {
    if (!Healthy())
        return false;
    // An idle connection hears nothing, unless the server has closed it (a restart).
    pollfd fd{PQsocket(conn_), POLLIN, 0};
    // The zero timeout makes this a look without waiting. Nothing to read means the server has not
    // hung up.
    if (::poll(&fd, 1, 0) <= 0)
        return true;
    // Something is readable: a closed connection makes the read fail, while a mere notice is taken
    // in and the connection stays usable.
    return PQconsumeInput(conn_) == 1 && Healthy();
}

std::string PostgresConnection::LastError() const {
    if (conn_ == nullptr)
        return "out of memory";
    std::string text = PQerrorMessage(conn_);
    // libpq ends its messages with a line break, which would split the caller's log line.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool PostgresConnection::Exec(const std::string& sql) {
    // PQexec stops at the first statement that fails and returns the last result, so ok() covers a
    // whole string of statements.
    PostgresResult result(PQexec(conn_, sql.c_str()));
    return result.ok();
}

PostgresResult PostgresConnection::Query(const std::string& sql, const PostgresParams& params) {
    const auto values = Values(params);
    // No parameter types are given, so the server infers them from the statement; the final 0 asks
    // for the answer as text.
    return PostgresResult(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                       values.data(), nullptr, nullptr, 0));
}

PostgresResult PostgresConnection::Run(const PostgresStatement& statement,
                                       const PostgresParams& params) {
    const auto values = Values(params);
    return PostgresResult(PQexecPrepared(conn_, statement.name, static_cast<int>(values.size()),
                                         values.data(), nullptr, nullptr, 0));
}

std::vector<PostgresResult> PostgresConnection::Pipeline(const std::vector<Command>& commands) {
    std::vector<PostgresResult> results;
    results.reserve(commands.size());
    // The empty list tells callers that nothing was sent; they compare its size with the number of
    // commands.
    if (PQenterPipelineMode(conn_) != 1)
        return results;
    bool flowing = true;
    // 600 commands go as 0 to 255, 256 to 511 and 512 to 599, so three network rounds. An open
    // transaction spans the segments.
    for (std::size_t from = 0; flowing && from < commands.size(); from += SEGMENT)
        flowing =
            PipelineSegment(commands, from, std::min(commands.size(), from + SEGMENT), results);
    if (!flowing || PQexitPipelineMode(conn_) != 1) {
        // The stream is out of step with its answers: this connection is done for.
        PQfinish(conn_);
        conn_ = nullptr;
    }
    return results;
}

bool PostgresConnection::PipelineSegment(const std::vector<Command>& commands, std::size_t from,
                                         std::size_t to, std::vector<PostgresResult>& results) {
    for (std::size_t i = from; i < to; ++i) {
        // The values may go out of scope after the send, because libpq copies them into its output
        // buffer.
        const auto values = Values(commands[i].params);
        if (PQsendQueryPrepared(conn_, commands[i].statement->name, static_cast<int>(values.size()),
                                values.data(), nullptr, nullptr, 0) != 1)
            return false;
    }
    // The sync ends the segment and makes the server send its answers. After an error the server
    // skips the commands up to this point.
    if (PQpipelineSync(conn_) != 1)
        return false;
    // Skipped commands still get a result, one marked as aborted, so result i keeps belonging to
    // command i.
    for (std::size_t i = from; i < to; ++i) {
        pg_result* first = PQgetResult(conn_);
        if (first == nullptr)
            return false;
        results.emplace_back(first);
        // Each command's answers end with a null.
        while (pg_result* more = PQgetResult(conn_))
            PQclear(more);
    }
    // The sync has a result of its own, with no null after it. Any other result here means that
    // answers and commands no longer match.
    pg_result* sync = PQgetResult(conn_);
    const bool synced = sync != nullptr && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    PQclear(sync);
    return synced;
}

int PostgresConnection::Socket() const {
    return conn_ != nullptr ? PQsocket(conn_) : -1;
}

std::vector<std::pair<std::string, std::string>> PostgresConnection::TakeNotifications() {
    std::vector<std::pair<std::string, std::string>> heard;
    if (conn_ == nullptr || PQconsumeInput(conn_) != 1)
        return heard;
    // Each notification is memory handed over by libpq, freed once its channel and payload are
    // copied.
    while (PGnotify* notice = PQnotifies(conn_)) {
        heard.emplace_back(notice->relname, notice->extra != nullptr ? notice->extra : "");
        PQfreemem(notice);
    }
    return heard;
}

}  // namespace cloudserver
