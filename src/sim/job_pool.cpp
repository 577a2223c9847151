/*
 * Spreads numbered sessions over forked worker processes and writes their texts to one stream in
 * session order, whichever finishes first. Run forks the workers, each with its own pipe; Work
 * plays a fixed share of the sessions and sends each result with a small header. In the parent,
 * Drain polls the pipes, Parse cuts the bytes into sessions, and those that come early wait for
 * their turn. Run finally collects the workers' exit statuses, and reports success only if every
 * session arrived whole and every worker ended normally.
 */
#include "sim/job_pool.h"

#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace Sim {
namespace {

// A session goes down the pipe as "k whole length\n" and its text.
void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    // A pipe may take only part of the bytes per call, so the rest is offered again.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

[[noreturn]] void Work(int worker, int jobs, int count, const JobPool::Session& session, int fd) {
    // The shares are fixed in advance: with 4 jobs and 10 sessions, worker 1 plays 1, 5 and 9.
    for (int k = worker; k < count; k += jobs) {
        bool whole = true;
        const std::string text = session(k, whole);
        WriteAll(fd, fmt::format("{} {} {}\n", k, whole ? 1 : 0, text.size()) + text);
    }
    ::close(fd);
    // _exit does not flush stdio buffers, so that is done here by hand.
    std::fflush(nullptr);
    ::_exit(0);
}

// A killed run must not leave its workers playing on: each dies with the process that forked
// it, even when that one died between the fork and the request.
void DieWithParent(pid_t parent) {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(1);
}

// The parent's view of a worker: fd is the pipe's read end, -1 once closed, and pending holds
// bytes not yet cut into sessions.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;
};

// Takes every complete session out of the worker's bytes.
void Parse(Worker& worker, std::map<int, std::pair<bool, std::string>>& done) {
    while (true) {
        const size_t eol = worker.pending.find('\n');
        if (eol == std::string::npos)
            return;
        int k = 0, whole = 0;
        size_t length = 0;
        if (std::sscanf(worker.pending.c_str(), "%d %d %zu", &k, &whole, &length) != 3)
            return;
        // The header has arrived but not all of its text. For "3 1 5\nhello" eol is 5, so 5 + 1 +
        // 5 = 11 bytes are needed; with fewer, the bytes stay for the next read. Going by length
        // lets the text itself contain newlines.
        if (worker.pending.size() < eol + 1 + length)
            return;
        done[k] = {whole == 1, worker.pending.substr(eol + 1, length)};
        worker.pending.erase(0, eol + 1 + length);
    }
}

bool Drain(std::vector<Worker>& workers, int count, int patienceSeconds, std::ostream& out,
           std::string& error) {
    std::map<int, std::pair<bool, std::string>> done;
    int next = 0;
    bool whole = true;
    size_t open = workers.size();
    std::vector<char> buffer(1 << 16);
    while (open > 0) {
        std::vector<pollfd> fds;
        // A finished worker stays in the list with fd -1, which poll ignores, so fds[i] keeps
        // matching workers[i].
        for (const Worker& w : workers)
            fds.push_back({w.fd, POLLIN, 0});
        // The limit applies to silence from all workers together, as output from any one restarts
        // it. Zero or less waits without end.
        const int ready =
            ::poll(fds.data(), fds.size(), patienceSeconds > 0 ? patienceSeconds * 1000 : -1);
        if (ready == 0) {
            error = fmt::format("no worker sent anything for {} s", patienceSeconds);
            for (const Worker& w : workers)
                ::kill(w.pid, SIGKILL);
            return false;
        }
        if (ready < 0)
            break;
        for (size_t i = 0; i < workers.size(); ++i) {
            if (workers[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            const ssize_t n = ::read(workers[i].fd, buffer.data(), buffer.size());
            // Zero bytes mean the worker's end of the pipe is closed, so it will send no more.
            if (n <= 0) {
                ::close(workers[i].fd);
                workers[i].fd = -1;
                --open;
                continue;
            }
            workers[i].pending.append(buffer.data(), static_cast<size_t>(n));
            Parse(workers[i], done);
        }
        // If sessions 1 and 2 arrive before 0, they are held; once 0 comes, all three are written
        // in a row.
        for (auto it = done.find(next); it != done.end(); it = done.find(next)) {
            whole &= it->second.first;
            out << it->second.second;
            out.flush();
            done.erase(it);
            ++next;
        }
    }
    // Comparing next with count catches sessions that never arrived, for instance from a worker
    // that died midway.
    return whole && next == count;
}

}  // namespace

// The error text must be empty on entry, because text in it is taken as a failure already met.
bool JobPool::Run(int count, int jobs, const Session& session, std::ostream& out,
                  std::string& error, int patienceSeconds) {
    out.flush();
    // Text still buffered would be written once more by every worker as it ends.
    std::fflush(nullptr);
    std::vector<Worker> workers;
    const pid_t parent = ::getpid();
    for (int j = 0; j < jobs && j < count; ++j) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = fmt::format("no pipe for a worker: {}", std::strerror(errno));
            break;
        }
        // The parent closes its copy of the write end right after the fork. Left open here, or
        // inherited by a later worker, it would keep the read end from ever reporting that this
        // worker is done.
        const pid_t pid = ::fork();
        if (pid == 0) {
            DieWithParent(parent);
            ::close(fds[0]);
            for (const Worker& w : workers)
                ::close(w.fd);
            Work(j, jobs, count, session, fds[1]);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            error = fmt::format("no worker process: {}", std::strerror(errno));
            break;
        }
        workers.push_back({pid, fds[0], {}});
    }
    bool whole = error.empty() && Drain(workers, count, patienceSeconds, out, error);
    for (Worker& w : workers) {
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        // The first reason is kept: after a timeout the workers were killed, and their statuses
        // must not replace that message.
        if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && error.empty()) {
            whole = false;
            error = fmt::format("a worker ended with status {}", status);
        }
    }
    if (whole == false && error.empty())
        error = "some sessions failed";
    return whole;
}

}  // namespace Sim
