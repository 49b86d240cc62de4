#pragma once

// A real HTTP server on 127.0.0.1 for the length of a test, on a free port and a thread of
// its own. It serves its own routes, set before start():
//
//   kirotest::LocalServer server;
//   server.routes().Get("/page", [](const httplib::Request&, httplib::Response& res) {
//       res.set_content("hello", "text/plain");
//   });
//   ASSERT_TRUE(server.start());
//   std::string url = server.url("/page");
//
// or a server the test built itself (a TLS one, say), from the constructor on:
//
//   httplib::SSLServer tls(certPath, keyPath);
//   tls.Get("/secret", ...);
//   kirotest::LocalServer running(tls);
//   std::string url = running.url("/secret", "https");
//
// Handlers run on the server's threads. An answer that must stall waits on gate(), which
// opens by itself before the server stops, so no handler is left waiting. The server
// counts the requests it received by path. Link the test with cpp-httplib (pkg-config).

#include <httplib.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ServerGate.h"

namespace kirotest {

class LocalServer {
  public:
    // How the server treats a connection after its first answer.
    enum class Connections {
        OnePerRequest,  // closes it, so stopping never waits for an idle keep-alive
        KeepAlive,      // keeps it for the client's next request (as a real server would)
    };

    // A server of its own; routes() before start().
    LocalServer() : owned_(std::make_unique<httplib::Server>()), server_(*owned_) {}
    // Serves `server` (routes already set) from now on; port() is 0 if no port was free.
    explicit LocalServer(httplib::Server& server,
                         Connections connections = Connections::OnePerRequest)
        : server_(server) {
        start(connections);
    }
    ~LocalServer() { stop(); }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    httplib::Server& routes() { return server_; }
    ServerGate& gate() { return gate_; }

    // Binds a free port and serves until stop() or the object goes; false when no port
    // was free.
    bool start(Connections connections = Connections::OnePerRequest) {
        if (connections == Connections::OnePerRequest) server_.set_keep_alive_max_count(1);
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++received_[req.path];
            return httplib::Server::HandlerResponse::Unhandled;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    // Lets held answers go, then stops serving and waits for the server's threads.
    void stop() {
        gate_.open();
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    // Taken under the lock that every request takes before its handler runs: whatever
    // the test did before asking for the address is then ordered before the handlers
    // that serve it, visibly to ThreadSanitizer (the socket orders them too, but TSan
    // does not see through a socket).
    std::string url(const std::string& path, const char* scheme = "http") const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Requests received for `path` so far (any method; counted before the handler runs).
    int received(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = received_.find(path);
        return found == received_.end() ? 0 : found->second;
    }

  private:
    std::unique_ptr<httplib::Server> owned_;
    httplib::Server& server_;
    int port_ = 0;
    std::thread thread_;
    ServerGate gate_;
    mutable std::mutex mutex_;
    std::map<std::string, int> received_;
};

}  // namespace kirotest
