#pragma once

// A real HTTP server on 127.0.0.1 for the length of a test: the test fills in the
// httplib::Server's routes, then hands it to a LocalServer, which binds a free port
// and serves on its own thread until it goes. Needs cpp-httplib (pkg-config).

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace kirotest {

class LocalServer {
  public:
    explicit LocalServer(httplib::Server& server) : server_(server) {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        server_.stop();
        thread_.join();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server& server_;
    int port_;
    std::thread thread_;
};

}  // namespace kirotest
