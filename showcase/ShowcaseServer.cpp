/*
 * Serves the showcase's fixed answers over HTTP from a loopback port that the system picks.
 * start() stores the banner, registers the four routes and binds on the caller's thread, so url()
 * gives the real port as soon as start() has returned true. Only then does a thread begin to
 * listen, so the handlers find bannerPng and port_ already written. The destructor ends that
 * thread before the server it uses goes away.
 */
#include "showcase/ShowcaseServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

struct ShowcaseServer::Impl {
    httplib::Server server;
    std::thread thread;
    std::string bannerPng;
};

ShowcaseServer* ShowcaseServer::instance() {
    // Lives to the end of the process; its threads are stopped by the destructor.
    static ShowcaseServer server;
    return &server;
}

ShowcaseServer::ShowcaseServer() : impl_(new Impl()) {}

ShowcaseServer::~ShowcaseServer() {
    // The thread is joinable only after a successful start(). stop() makes listen_after_bind()
    // return; without it join() would wait forever.
    if (impl_->thread.joinable()) {
        impl_->server.stop();
        impl_->thread.join();
    }
}

std::string ShowcaseServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool ShowcaseServer::start(const std::string& bannerPng) {
    // A second call while running changes nothing: the first banner and port stay.
    if (isRunning()) return true;
    impl_->bannerPng = bannerPng;
    httplib::Server& s = impl_->server;
    s.Get("/news/pemmo_meta.plist", [this](const httplib::Request&, httplib::Response& res) {
        // One entry for another app first: the overlay picks the entry of its own code.
        const char* entry =
            "<dict><key>app_code</key><string>%s</string>"
            "<key>news_number</key><string>%d</string>"
            "<key>is_appstore</key><string>%d</string>"
            "<key>link_url</key><string>%s</string>"
            "<key>file_url</key><string>%s</string></dict>";
        // An entry comes to roughly 300 characters with its URLs, which fits in 512; snprintf
        // would cut a longer one and break the XML.
        char other[512], own[512];
        snprintf(other, sizeof other, entry, "another_app", 4, 1, "https://example.com/another",
                 url("/news/banner.png").c_str());
        snprintf(own, sizeof own, entry, "showcase", 1, 0, "https://example.com/showcase",
                 url("/news/banner.png").c_str());
        res.set_content(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<plist version=\"1.0\"><array>") +
                            other + own + "</array></plist>",
                        "application/x-plist");
    });
    s.Get("/news/banner.png", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(impl_->bannerPng, "image/png");
    });
    s.Get("/files/pack.bin", [](const httplib::Request&, httplib::Response& res) {
        static constexpr size_t kPiece = 64 * 1024;
        res.set_content_provider(kPackBytes, "application/octet-stream",
                                 [](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // A short pause every 64 KiB lets the progress bar
                                     // move on a fast machine.
                                     if (offset % kPiece == 0)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(40));
                                     // Sends at most up to the next 64 KiB boundary. At offset
                                     // 65536 with 983040 bytes left, end is 131072. The whole file
                                     // takes 16 such pieces, so at least 640 ms.
                                     const size_t end =
                                         std::min(offset + length, (offset / kPiece + 1) * kPiece);
                                     std::string piece(end - offset, '\0');
                                     for (size_t i = 0; i < piece.size(); ++i)
                                         piece[i] = static_cast<char>((offset + i) * 31 % 251);
                                     return sink.write(piece.data(), piece.size());
                                 });
    });
    s.Get("/api/market", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"version\": \"2.0.0\"}", "application/json");
    });
    port_ = s.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        // A failed bind leaves port_ at 0, so isRunning() stays false.
        port_ = 0;
        return false;
    }
    impl_->thread = std::thread([&s] { s.listen_after_bind(); });
    return true;
}
