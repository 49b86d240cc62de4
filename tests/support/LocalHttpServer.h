#pragma once

// A real HTTP server on 127.0.0.1 for a test, on a port of its own, serving the routes the
// test sets before start():
//
//   kirotest::LocalHttpServer server;
//   server.routes().Get("/page", [](const httplib::Request&, httplib::Response& res) {
//       res.set_content("hello", "text/plain");
//   });
//   server.start();
//   std::string url = server.url("/page");
//
// Handlers run on the server's thread. Link the test with cpp-httplib (pkg-config).
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace kirotest {

class LocalHttpServer {
  public:
    LocalHttpServer() = default;
    ~LocalHttpServer() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& routes() { return server_; }

    // Binds a free port and serves until the object goes; false when no port was free.
    bool start() {
        // One request per connection, so stopping does not wait for idle keep-alives.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace kirotest
