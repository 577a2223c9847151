#pragma once

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/postgres/postgres_connection.h"

namespace cloudtest {

// A PostgreSQL of the test's own in a temporary folder, reached only through a socket in
// that folder. initdb and pg_ctl refuse to run as root, so under root the folder belongs
// to "nobody" and both run as that user. Every step is bounded by `timeout`.
class PostgresInstance {
public:
    // The folder of initdb and pg_ctl (the newest installed), or nothing.
    static std::optional<std::string> BinDir() {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            const auto bin = entry.path() / "bin";
            if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl"))
                found.push_back(bin.string());
        }
        if (found.empty())
            return std::nullopt;
        std::sort(found.begin(), found.end());
        return found.back();
    }

    // One instance for the whole test program, started at its first use (null, with
    // `error`, when it cannot start), and its database emptied for the calling test.
    static PostgresInstance* Fresh(std::string& error);

    // False, with the log's path in `error`, when the server could not be made or started.
    bool Start(std::string& error) {
        const auto bin = BinDir();
        if (!bin) {
            error = "no initdb and pg_ctl under /usr/lib/postgresql/*/bin";
            return false;
        }
        bin_ = *bin;
        dir_ =
            std::filesystem::temp_directory_path() / ("morvale-pg-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                error = "cannot give " + dir_.string() + " to the user nobody";
                return false;
            }
            as_ = "runuser -u nobody -- ";
        }
        const auto data = (dir_ / "data").string();
        if (!Run("initdb -D " + data + " -A trust -U morvale -E UTF8 --locale=C --no-sync")) {
            error = "initdb failed; see " + Log();
            return false;
        }
        started_ = Run("pg_ctl -D " + data + " -l " + (dir_ / "server.log").string() +
                       " -w -t 20 -o \"-k " + dir_.string() +
                       " -c listen_addresses='' -c fsync=off -c max_connections=200\" start");
        if (!started_)
            error = "pg_ctl start failed; see " + Log() + " and " + (dir_ / "server.log").string();
        return started_;
    }
    // Waits for the running statements, as a restart by the operator does.
    bool Restart() {
        return Run("pg_ctl -D " + (dir_ / "data").string() + " -w -t 20 -m fast restart -l " +
                   (dir_ / "server.log").string());
    }
    void Stop() {
        if (started_)
            Run("pg_ctl -D " + (dir_ / "data").string() + " -w -t 20 -m immediate stop");
        started_ = false;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ~PostgresInstance() { Stop(); }

    std::string Url() const { return "postgresql://morvale@/postgres?host=" + dir_.string(); }

private:
    std::string Log() const { return (dir_ / "commands.log").string(); }
    bool Run(const std::string& command) const {
        const std::string line =
            "timeout 30 " + as_ + bin_ + "/" + command + " >>" + Log() + " 2>&1";
        return std::system(line.c_str()) == 0;
    }

    std::string bin_, as_;
    std::filesystem::path dir_;
    bool started_ = false;
};

inline PostgresInstance* PostgresInstance::Fresh(std::string& error) {
    static PostgresInstance instance;
    static bool started = instance.Start(error);
    static std::string startError = error;
    if (!started) {
        error = startError;
        return nullptr;
    }
    auto db = cloudserver::PostgresConnection::Open(instance.Url(), {}, error);
    if (db == nullptr || !db->Exec("DROP SCHEMA public CASCADE; CREATE SCHEMA public")) {
        error = db ? db->LastError() : error;
        return nullptr;
    }
    return &instance;
}

}  // namespace cloudtest
