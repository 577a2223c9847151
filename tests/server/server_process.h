#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace cloudtest {

// The standalone server as a process of its own, so it can be killed outright. It serves
// on a free port of 127.0.0.1 with its clock at 2027-01-05 12:00 UTC; `extraArgs` follow
// `serve`'s own, and `secret`, when given, is the shared token secret of a cluster.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& data, std::vector<std::string> extraArgs = {},
                           const std::string& secret = "") {
        std::vector<std::string> args = {
            MORVALE_CLOUD_BIN, "serve", "--listen", "127.0.0.1:0",
            "--data",          data,    "--clock",  "2027-01-05 12:00:00"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            if (!secret.empty())
                ::setenv("MORVALE_CLOUD_SECRET", secret.c_str(), 1);
            ::execv(MORVALE_CLOUD_BIN, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // "listening on http://127.0.0.1:PORT/", or the end of the pipe when the start fails;
        // a server that says nothing for 30 s is taken as failed.
        pollfd ready{out[0], POLLIN, 0};
        const bool spoke = ::poll(&ready, 1, 30000) > 0;
        FILE* in = ::fdopen(out[0], "r");
        char line[256] = {};
        if (spoke && std::fgets(line, sizeof line, in) != nullptr) {
            const std::string text = line;
            port_ = std::atoi(text.c_str() + text.rfind(':') + 1);
        }
        std::fclose(in);
    }
    ~ServerProcess() { Kill(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void Kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace cloudtest
