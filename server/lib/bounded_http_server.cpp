#include "server/lib/bounded_http_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

namespace cloudserver {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until `sock` is ready for `events` or `until` passes; false on a timeout or an error.
bool WaitFor(int sock, short events, Clock::time_point until) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{sock, events, 0};
        const int ready =
            ::poll(&fd, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 100000)));
        if (ready > 0)
            return (fd.revents & (events | POLLHUP | POLLERR | POLLNVAL)) != 0;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

void Address(int sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int got = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                         : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    if (got != 0)
        return;
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
        port = ntohs(v6.sin6_port);
    }
    ip = text.data();
}

// One connection's socket: reads end at the request's deadline or byte bound, writes wait
// at most the write timeout for room.
class BoundedStream : public httplib::Stream {
public:
    BoundedStream(int sock, std::chrono::seconds writeTimeout)
        : sock_(sock), writeTimeout_(writeTimeout) {}

    void NextRequest(Clock::time_point deadline, std::size_t headBytes, std::size_t bodyBytes) {
        deadline_ = deadline;
        answering_ = false;
        refusedUnread_ = false;
        inHead_ = true;
        matched_ = 0;
        headLeft_ = headBytes;
        bodyLeft_ = bodyBytes;
    }

    // After a head cut off or a request refused as malformed or too large, the rest of the
    // bytes on the connection cannot be trusted to start the next request.
    bool Unframed() const { return inHead_ || refusedUnread_; }

    bool is_readable() const override { return begin_ < end_ || WaitFor(sock_, POLLIN, deadline_); }
    bool is_writable() const override {
        return WaitFor(sock_, POLLOUT, Clock::now() + writeTimeout_);
    }
    ssize_t read(char* ptr, std::size_t size) override {
        size = std::min(size, inHead_ ? headLeft_ : bodyLeft_);
        if (size == 0)
            return -1;
        if (begin_ == end_ && !Fill())
            return -1;
        const auto n = std::min(size, end_ - begin_);
        std::copy_n(buffer_.data() + begin_, n, ptr);
        begin_ += n;
        Spend(ptr, n);
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        if (!answering_) {
            // The library writes the status line on its own first: "HTTP/1.1 NNN ...".
            answering_ = true;
            const int status = size > 12 ? std::atoi(std::string(ptr + 9, 3).c_str()) : 0;
            refusedUnread_ = status == 400 || status == 413 || status == 414 || status == 431;
        }
        if (!is_writable())
            return -1;
        ssize_t sent;
        do {
            sent = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        Address(sock_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        Address(sock_, false, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    // Counts bytes against the head's bound until the blank line that ends it, then the body's.
    void Spend(const char* bytes, std::size_t n) {
        static constexpr char END[] = "\r\n\r\n";
        std::size_t i = 0;
        for (; inHead_ && i < n; ++i) {
            matched_ = bytes[i] == END[matched_] ? matched_ + 1 : (bytes[i] == '\r' ? 1 : 0);
            inHead_ = matched_ < 4;
        }
        headLeft_ -= i;
        bodyLeft_ -= n - i;
    }

    bool Fill() {
        if (!WaitFor(sock_, POLLIN, deadline_))
            return false;
        ssize_t got;
        do {
            got = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
        } while (got < 0 && errno == EINTR);
        if (got <= 0)
            return false;
        begin_ = 0;
        end_ = static_cast<std::size_t>(got);
        return true;
    }

    int sock_;
    std::chrono::seconds writeTimeout_;
    Clock::time_point deadline_{};
    bool inHead_ = true;
    bool answering_ = false;
    bool refusedUnread_ = false;
    std::size_t matched_ = 0;
    std::size_t headLeft_ = 0, bodyLeft_ = 0;
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0, end_ = 0;
};

class Server : public httplib::Server {
public:
    explicit Server(const BoundedHttpServer::Limits& limits) : limits_(limits) {
        // The library would read and drop a body too large to keep, however long it says it is.
        set_pre_routing_handler([this](const httplib::Request& request,
                                       httplib::Response& response) {
            const auto length = request.get_header_value("Content-Length");
            if (length.empty() || std::strtoull(length.c_str(), nullptr, 10) <= limits_.bodyBytes)
                return HandlerResponse::Unhandled;
            response.status = 413;
            return HandlerResponse::Handled;
        });
    }

private:
    // As the library's own loop, with each request of the connection held to the limits.
    bool process_and_close_socket(socket_t sock) override {
        BoundedStream stream(sock, std::chrono::seconds(write_timeout_sec_));
        bool ok = false;
        for (auto count = keep_alive_max_count_; count > 0 && NextRequestArrives(sock); --count) {
            stream.NextRequest(Clock::now() + limits_.requestTime, limits_.headBytes,
                               limits_.bodyBytes);
            bool closed = false;
            ok = process_request(stream, count == 1, closed, nullptr);
            if (!ok || closed || stream.Unframed())
                break;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ok;
    }

    // An idle connection waits for its next request up to the keep-alive time, in short
    // steps so a stopping server is not held up.
    bool NextRequestArrives(int sock) const {
        const auto until = Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        while (svr_sock_ != INVALID_SOCKET) {
            const auto step = std::min(until, Clock::now() + std::chrono::milliseconds(50));
            if (WaitFor(sock, POLLIN, step))
                return true;
            if (Clock::now() >= until)
                return false;
        }
        return false;
    }

    BoundedHttpServer::Limits limits_;
};

}  // namespace

std::unique_ptr<httplib::Server> BoundedHttpServer::Make(const Limits& limits) {
    return std::make_unique<Server>(limits);
}

}  // namespace cloudserver
