#pragma once

#include <memory>
#include <string>

namespace httplib {
class Server;
}

// The showcase's own stand-in for the maker's servers, on 127.0.0.1 at a free port, so
// that the framework's network services can be seen working without the internet:
//   /news/pemmo_meta.plist   the news list, with one entry for the app code "showcase"
//   /news/banner.png         that entry's banner
//   /files/pack.bin          a 1 MiB file, sent in pieces so that progress shows
//   /api/market?app=...      the store-version answer, {"version": "2.0.0"}
// The server answers on its own threads; start and stop on the GL thread.
class ShowcaseServer {
  public:
    // The process's server, started on first use with the banner's PNG bytes.
    static ShowcaseServer* instance();
    ~ShowcaseServer();

    // Binds and serves; false when no port could be bound.
    bool start(const std::string& bannerPng);
    bool isRunning() const { return port_ > 0; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path) const;

    static constexpr int kPackBytes = 1 << 20;

  private:
    ShowcaseServer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};
