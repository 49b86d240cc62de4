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
//   /api/hello?name=N        GET: a line of text greeting N
//   /api/form                form POST: the fields it got, "name=value" in name order
//   /api/upload              multipart POST: the fields and the files it got, with sizes
//   /res/packs.plist         the resource packs offered: app_code, client_version,
//                            update_yn, file_url and sort_key of each
//   /res/pack-1.1.0.zip      the newest of them (the one a fresh install fetches)
// The server answers on its own threads; start and stop on the GL thread.
class ShowcaseServer {
  public:
    // The process's server; start() makes it serve.
    static ShowcaseServer* instance();
    ~ShowcaseServer();

    // Binds and serves the news banner's PNG bytes and the resource pack's zip bytes;
    // false when no port could be bound.
    bool start(const std::string& bannerPng, const std::string& packZip);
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
