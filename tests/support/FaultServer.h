#pragma once

// Peers on 127.0.0.1 that fail the ways real ones do, for the network clients' tests: a
// port nobody listens on, a listener that never answers a connection attempt, and a raw
// socket server that misbehaves by the path it is asked for.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kirotest {

inline sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

inline int boundPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A port that was free a moment ago and has no listener: connecting is refused.
inline int refusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int port = boundPort(fd);
    close(fd);
    return port;
}

// A listening socket whose accept queue is full: a further connection attempt gets no
// answer at all, so it can only end by the client's connect timeout.
class SilentListener {
  public:
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 0);
        address = loopback(boundPort(fd_));
        port_ = boundPort(fd_);
        for (int i = 0; i < 3; ++i) {
            int client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers_.push_back(client);
        }
    }
    ~SilentListener() {
        for (int fd : fillers_) close(fd);
        close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    int fd_;
    int port_;
    std::vector<int> fillers_;
};

// A raw HTTP server that reads a request and then misbehaves by its path:
//   /no-answer    reads the request and never answers
//   /drip         a 200 header announcing 100 bytes, then one byte a second
//   /reset        announces 100000 bytes, sends 1000, then resets the connection
//   /short        announces 1000 bytes, sends 10 and closes
//   /bad-chunked  a chunked body whose chunk size is not hexadecimal
// Anything else gets "200 OK" with the body "ok". Each connection runs on its own thread;
// the destructor ends them all, the slow ones included.
class FaultServer {
  public:
    FaultServer() {
        if (pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address = loopback(0);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 16);
        port_ = boundPort(fd_);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~FaultServer() {
        if (write(stop_[1], "x", 1) < 0) perror("fault server stop");
        acceptor_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::thread& t : connections_) t.join();
        close(fd_);
        close(stop_[0]);
        close(stop_[1]);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Requests read so far.
    int requests() const { return requests_.load(); }

  private:
    // Waits up to ms for fd to become readable; false when the server is stopping.
    bool wait(int fd, int ms) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        poll(fds, 2, ms);
        return !(fds[1].revents & POLLIN);
    }
    void acceptLoop() {
        for (;;) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
            int client = accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.emplace_back([this, client] {
                serve(client);
                close(client);
            });
        }
    }
    static void sendAll(int fd, const std::string& text) {
        size_t sent = 0;
        while (sent < text.size()) {
            ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }
    void serve(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!wait(fd, 10000)) return;
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<size_t>(n));
        }
        ++requests_;
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        if (path == "/no-answer") {
            wait(fd, -1);
        } else if (path == "/drip") {
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
            for (int i = 0; i < 100 && wait(stop_[0], 1000); ++i) sendAll(fd, "d");
        } else if (path == "/reset") {
            sendAll(fd,
                    "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'r'));
            linger hard{1, 0};  // close with a reset instead of a clean end
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        } else if (path == "/short") {
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789");
        } else if (path == "/bad-chunked") {
            sendAll(
                fd,
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n");
        } else {
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        }
    }

    int fd_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

}  // namespace kirotest
