/*
 * Turns the command line into one of two paths: running the cloud server until a stop signal, or
 * opening the store and running a single operator command on it. Run finds the command's name in
 * the first one or two arguments, splits the rest into flags and words, and picks the branch whose
 * name and word count match. The operator commands share a wrapper that opens the store, sets the
 * clock and turns a false result into exit code 1. Serve checks its flags and the environment
 * before it blocks the stop signals, starts the server and waits.
 */
#include "server/cli/cloud_cli.h"

#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "server/lib/cloud_server.h"
#include "server/lib/operator_commands.h"
#include "server/lib/sqlite_storage.h"
#include "server/lib/storage.h"
#include "server/postgres/postgres_storage.h"

namespace cloudserver {
namespace {

// Flags with a value ("--data DIR") and the words left over, in order.
struct Parsed {
    // Keyed with the dashes kept, as in "--data"; a flag given twice keeps its last value.
    std::map<std::string, std::string> flags;
    std::vector<std::string> words;
    // Empty when the split worked; otherwise Run prints it ahead of the usage text and exits with
    // 2.
    std::string error;
};

// Starts at `from`, just past the command's name. An argument that begins with "--" takes the next
// one as its value whatever that looks like, so "--top 5 W" gives the flag "--top" with "5" and
// the single word "W". A flag at the very end has no value and stops the split with an error.
Parsed Parse(const std::vector<std::string>& args, std::size_t from) {
    Parsed parsed;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            if (i + 1 >= args.size()) {
                parsed.error = args[i] + " needs a value";
                return parsed;
            }
            parsed.flags[args[i]] = args[i + 1];
            ++i;
        } else {
            parsed.words.push_back(args[i]);
        }
    }
    return parsed;
}

// Splits at the last colon, so an IPv6 host keeps its own: "[::1]:8080" gives host "::1" and port
// 8080. False means the text is unusable, though host and port may already have been overwritten
// by then.
bool SplitListen(const std::string& text, std::string& host, int& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size())
        return false;
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    try {
        std::size_t used = 0;
        port = std::stoi(text.substr(colon + 1), &used);
        // stoi stops at the first character that is no digit, so `used` must cover all that
        // follows the colon: "h:80x" reads 80 with used 2 of 3 characters and is refused. Port 0
        // is accepted.
        return used == text.size() - colon - 1 && port >= 0 && port <= 65535 && !host.empty();
    } catch (const std::exception&) {
        return false;
    }
}

bool IsPostgresUrl(const std::string& url) {
    return url.rfind("postgres://", 0) == 0 || url.rfind("postgresql://", 0) == 0;
}

// The store a command names: --store URL (PostgreSQL), else the data folder's SQLite file.
std::unique_ptr<Storage> OpenStore(const Parsed& parsed, ServerLog log, std::string& error) {
    // When both flags are given, --store wins and --data is not looked at.
    const auto store = parsed.flags.find("--store");
    if (store != parsed.flags.end()) {
        if (!IsPostgresUrl(store->second)) {
            error = "--store takes a postgres:// URL";
            return nullptr;
        }
        return PostgresStorage::Open({store->second, 4, 16, std::move(log)}, error);
    }
    const auto data = parsed.flags.find("--data");
    if (data == parsed.flags.end()) {
        error = "the command needs --data DIR or --store postgres://...";
        return nullptr;
    }
    return SqliteStorage::Open(CloudServer::DatabaseFile(data->second), error);
}

// Waits for SIGINT or SIGTERM; the signals are blocked in every thread, so only this wait
// receives them.
void WaitForStopSignal(const sigset_t& signals) {
    int received = 0;
    sigwait(&signals, &received);
}

int Serve(const Parsed& parsed, std::ostream& out, std::ostream& err) {
    CloudServer::Options options;
    const auto need = [&](const char* flag) -> std::optional<std::string> {
        const auto it = parsed.flags.find(flag);
        return it == parsed.flags.end() ? std::nullopt : std::optional(it->second);
    };
    const auto listen = need("--listen");
    const auto data = need("--data");
    // --data is required even with --store. SplitListen runs last because it needs a value in
    // `listen`, and it fills the host and port of the options as it checks them.
    if (!listen || !data || !SplitListen(*listen, options.host, options.port)) {
        err << "morvale-cloud serve needs --listen HOST:PORT and --data DIR\n";
        return 2;
    }
    options.dataDir = *data;
    if (const auto clock = need("--clock")) {
        const auto start = ServerClock::Parse(*clock);
        if (!start) {
            err << "--clock wants \"YYYY-MM-DD HH:MM:SS\"\n";
            return 2;
        }
        options.clock = ServerClock::PinnedAt(*start);
    }
    options.tlsCert = need("--tls-cert").value_or("");
    options.tlsKey = need("--tls-key").value_or("");
    // Both empty or both set passes; an absent flag and one given an empty value count the same
    // here.
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        err << "--tls-cert and --tls-key go together\n";
        return 2;
    }
    if (const auto cap = need("--max-score")) {
        try {
            options.maxScore = std::stoll(*cap);
        } catch (const std::exception&) {
            err << "--max-score wants a number\n";
            return 2;
        }
    }
    options.accessLog = true;
    // Holds `err` by reference, so the stream has to outlive the server and any store that was
    // handed this log. endl flushes each line as it is written.
    options.log = [&err](ServerLogLevel, std::string_view line) { err << line << std::endl; };
    // Servers sharing one store must sign alike, so the secret comes from their common
    // environment rather than each one's folder.
    const char* secret = std::getenv("MORVALE_CLOUD_SECRET");
    // A secret that is set but too short is refused even without --store; leaving it unset is
    // accepted as long as the store is the data folder's own.
    if (secret != nullptr && std::string(secret).size() < 16) {
        err << "MORVALE_CLOUD_SECRET must hold 16 characters or more\n";
        return 2;
    }
    if (secret != nullptr)
        options.tokenSecret = secret;
    if (parsed.flags.count("--store") != 0) {
        if (secret == nullptr) {
            err << "--store needs MORVALE_CLOUD_SECRET, the secret every server of the store "
                   "shares\n";
            return 2;
        }
        // The flags and the log are copied into the function, so it does not depend on this call's
        // locals. The URL is checked only when the function runs, and a bad one comes back through
        // `error`.
        options.openStorage = [parsed, log = options.log](std::string& error) {
            return OpenStore(parsed, log, error);
        };
    }

    // A client gone mid-answer must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    // A new thread inherits the signal mask of the thread that creates it, so the block has to be
    // in place before the server starts any. Otherwise SIGINT or SIGTERM could reach a thread that
    // has them unblocked and end the process without server.Stop().
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    CloudServer server(options);
    std::string error;
    if (!server.Start(error)) {
        err << "morvale-cloud: " << error << "\n";
        return 1;
    }
    out << "listening on " << server.RootUrl() << std::endl;
    WaitForStopSignal(signals);
    server.Stop();
    return 0;
}

// Runs one operator command against an opened store. The command returns false with its reason in
// the string it is given, which is printed here for exit code 1; a bad command line gives 2.
int WithStorage(const Parsed& parsed, std::ostream& err,
                const std::function<bool(OperatorCommands&, std::string&)>& command) {
    // OpenStore makes the same test, but its failures exit with 1; catching the missing flag here
    // makes it a command-line error with 2.
    if (parsed.flags.count("--data") == 0 && parsed.flags.count("--store") == 0) {
        err << "the command needs --data DIR or --store postgres://...\n";
        return 2;
    }
    std::string error;
    auto storage = OpenStore(parsed, {}, error);
    if (storage == nullptr) {
        err << "morvale-cloud: " << error << "\n";
        return 1;
    }
    auto clock = ServerClock::System();
    if (const auto pinned = parsed.flags.find("--clock"); pinned != parsed.flags.end()) {
        const auto start = ServerClock::Parse(pinned->second);
        if (!start) {
            err << "--clock wants \"YYYY-MM-DD HH:MM:SS\"\n";
            return 2;
        }
        clock = ServerClock::PinnedAt(*start);
    }
    // `storage` owns the store and is declared before `commands`, so it is destroyed after it.
    OperatorCommands commands(*storage, clock);
    if (!command(commands, error)) {
        err << "morvale-cloud: " << error << "\n";
        return 1;
    }
    return 0;
}

// A running server's own count, from its health answer: the store keeps no rates.
bool PrintServerRate(const std::string& url, std::ostream& out, std::string& error) {
    httplib::Client client(url.back() == '/' ? url.substr(0, url.size() - 1) : url);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    const auto answer = client.Get("/health");
    // With exceptions off, a malformed body parses to a discarded value, which is no object, so it
    // fails the test below just as a missing answer does.
    const auto json =
        answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json();
    if (!answer || answer->status != 200 || !json.is_object() ||
        !json.contains("writesPerSecond")) {
        error = url + " gives no health answer";
        return false;
    }
    out << "server " << url << ": " << json["writesPerSecond"].dump() << " writes/s, "
        << json["writes"].dump() << " writes since its start\n";
    return true;
}

bool PrintStats(Storage& storage, const std::string& servers, std::ostream& out,
                std::string& error) {
    out << "users: " << storage.CountAccounts() << "\n";
    for (const auto& [week, entries] : storage.CountOrdered(DbPath({"ranking"}), "score"))
        out << "week " << week << ": " << entries << " entries\n";
    std::istringstream urls(servers);
    // Empty pieces are skipped, so "a,,b" asks two servers. The first server that fails ends the
    // command, with the lines before it already printed.
    for (std::string url; std::getline(urls, url, ',');) {
        if (!url.empty() && !PrintServerRate(url, out, error))
            return false;
    }
    return true;
}

}  // namespace

const char* CloudCli::Usage() {
    return "usage: morvale-cloud COMMAND\n"
           "  serve --listen HOST:PORT --data DIR [--store postgres://...]\n"
           "        [--clock \"YYYY-MM-DD HH:MM:SS\"] [--tls-cert FILE --tls-key FILE]\n"
           "        [--max-score N]\n"
           "  (every command below takes --store postgres://... in place of --data DIR)\n"
           "  config set --data DIR KEY VALUE\n"
           "  message send --data DIR [--topic /topics/all] [--from SENDER] TEXT\n"
           "  publish-week --data DIR WEEK [--top 300] [--clock \"YYYY-MM-DD HH:MM:SS\"]\n"
           "  user delete --data DIR UID\n"
           "  stats --data DIR [--servers http://HOST:PORT,...]\n"
           "  --version\n";
}

int CloudCli::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "help")) {
        out << Usage();
        return 0;
    }
    if (!args.empty() && args[0] == "--version") {
        out << "morvale-cloud " << MORVALE_VERSION << "\n";
        return 0;
    }
    const auto command = [&](std::size_t words) {
        std::string name;
        for (std::size_t i = 0; i < words && i < args.size(); ++i)
            name += (i ? " " : "") + args[i];
        return name;
    };
    const std::string one = command(1), two = command(2);
    // How many leading arguments form the name. For "config set K V" it is 2, leaving the words K
    // and V; for "publish-week W" the joined pair matches no two-word name, so it is 1 and W stays
    // a word.
    const std::size_t skip =
        (two == "config set" || two == "message send" || two == "user delete") ? 2 : 1;
    const auto parsed = Parse(args, skip);
    if (!parsed.error.empty()) {
        err << "morvale-cloud: " << parsed.error << "\n" << Usage();
        return 2;
    }
    const auto words = parsed.words;
    if (one == "serve")
        return Serve(parsed, out, err);
    if (two == "config set" && words.size() == 2) {
        return WithStorage(parsed, err, [&](OperatorCommands& c, std::string& e) {
            return c.ConfigSet(words[0], words[1], e);
        });
    }
    if (two == "message send" && words.size() == 1) {
        const auto topic =
            parsed.flags.count("--topic") ? parsed.flags.at("--topic") : "/topics/all";
        const auto from = parsed.flags.count("--from") ? parsed.flags.at("--from") : "";
        return WithStorage(parsed, err, [&](OperatorCommands& c, std::string& e) {
            return c.MessageSend(topic, from, words[0], e);
        });
    }
    if (one == "publish-week" && words.size() == 1) {
        std::size_t top = 300;
        // Raised to at least 1 before the cast, since a negative number would turn into a huge
        // unsigned one: "--top -5" publishes 1 entry.
        if (parsed.flags.count("--top"))
            top =
                static_cast<std::size_t>(std::max(1, std::atoi(parsed.flags.at("--top").c_str())));
        return WithStorage(parsed, err, [&](OperatorCommands& c, std::string& e) {
            // A negative count signals failure, with the reason in `e`; zero is a success and is
            // printed as such.
            const long count = c.PublishWeek(words[0], top, e);
            if (count >= 0)
                out << "published " << count << " entries of " << words[0] << "\n";
            return count >= 0;
        });
    }
    if (one == "stats" && words.empty()) {
        const auto servers = parsed.flags.count("--servers") ? parsed.flags.at("--servers") : "";
        return WithStorage(parsed, err, [&](OperatorCommands& c, std::string& e) {
            // PrintStats calls the store directly, so a StorageError is turned into the message
            // and false result that WithStorage expects.
            try {
                return PrintStats(c.storage(), servers, out, e);
            } catch (const StorageError& failure) {
                e = failure.what();
                return false;
            }
        });
    }
    if (two == "user delete" && words.size() == 1) {
        return WithStorage(parsed, err, [&](OperatorCommands& c, std::string& e) {
            return c.UserDelete(words[0], e);
        });
    }
    // Reached by an unknown command and also by a known one with the wrong number of words, such
    // as "config set KEY" without a value.
    err << Usage();
    return 2;
}

}  // namespace cloudserver
