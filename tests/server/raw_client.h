#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace cloudtest {

// A client that speaks raw bytes, for requests no well-behaved client library would send.
class RawClient {
public:
    explicit RawClient(int port) {
        sock_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(sock_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(sock_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    bool connected() const { return connected_; }

    // False once the server has closed its side.
    bool Send(const std::string& bytes) {
        return connected_ && ::send(sock_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                 static_cast<ssize_t>(bytes.size());
    }
    // Whatever the server sends until it closes the connection, waiting at most `bound`.
    std::string ReadToClose(std::chrono::steady_clock::duration bound) {
        std::string text;
        const auto until = std::chrono::steady_clock::now() + bound;
        char buffer[4096];
        while (std::chrono::steady_clock::now() < until) {
            pollfd fd{sock_, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0)
                continue;
            const auto got = ::recv(sock_, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }
    // Whether the server has answered or closed by now: an unfinished request gets neither.
    bool Answered() {
        pollfd fd{sock_, POLLIN, 0};
        return ::poll(&fd, 1, 0) > 0;
    }

private:
    int sock_ = -1;
    bool connected_ = false;
};

// "HTTP/1.1 431 ..." gives 431; 0 when the server closed without an answer.
inline int StatusOf(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

}  // namespace cloudtest
