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
    std::string packZip;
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

bool ShowcaseServer::start(const std::string& bannerPng, const std::string& packZip) {
    if (isRunning()) return true;
    impl_->bannerPng = bannerPng;
    impl_->packZip = packZip;
    httplib::Server& s = impl_->server;
    s.Get("/news/pemmo_meta.plist", [this](const httplib::Request&, httplib::Response& res) {
        // One entry for another app first: the overlay picks the entry of its own code.
        const char* entry =
            "<dict><key>app_code</key><string>%s</string>"
            "<key>news_number</key><string>%d</string>"
            "<key>is_appstore</key><string>%d</string>"
            "<key>link_url</key><string>%s</string>"
            "<key>file_url</key><string>%s</string></dict>";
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
    s.Get("/api/hello", [](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.has_param("name") ? req.get_param_value("name") : "stranger";
        res.set_content("Hello, " + name + ", from the showcase's server", "text/plain");
    });
    s.Post("/api/form", [](const httplib::Request& req, httplib::Response& res) {
        // httplib leaves a form body as it came; its own query reader decodes it.
        httplib::Params fields;
        httplib::detail::parse_query_text(req.body, fields);
        std::string got;
        for (const auto& field : fields) got += " " + field.first + "=" + field.second;
        res.set_content("got" + got, "text/plain");
    });
    // A multipart body arrives parsed: its fields and files are both in req.files.
    s.Post("/api/upload", [](const httplib::Request& req, httplib::Response& res) {
        std::string got;
        for (const auto& part : req.files) {
            got += " " + part.first + "=";
            got += part.second.filename.empty()
                       ? part.second.content
                       : part.second.filename + " (" + std::to_string(part.second.content.size()) +
                             " bytes)";
        }
        res.set_content("got" + got, "text/plain");
    });
    s.Get("/res/packs.plist", [this](const httplib::Request&, httplib::Response& res) {
        // Two packs of this app and one of another: the manager takes the last of this
        // app's in sort-key order that is newer than the one installed.
        const char* entry =
            "<dict><key>app_code</key><string>%s</string>"
            "<key>client_version</key><string>%s</string>"
            "<key>update_yn</key><string>1</string>"
            "<key>file_url</key><string>%s</string>"
            "<key>sort_key</key><string>%s</string></dict>";
        std::string list;
        const char* const packs[][4] = {
            {"showcase", "1.0.0", "/res/pack-1.0.0.zip", "a"},
            {"another_app", "3.0.0", "/res/pack-3.0.0.zip", "b"},
            {"showcase", "1.1.0", "/res/pack-1.1.0.zip", "c"},
        };
        for (const auto& pack : packs) {
            char text[512];
            snprintf(text, sizeof text, entry, pack[0], pack[1], url(pack[2]).c_str(), pack[3]);
            list += text;
        }
        res.set_content(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<plist version=\"1.0\"><array>" +
                list + "</array></plist>",
            "application/x-plist");
    });
    s.Get("/res/pack-1.1.0.zip", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(impl_->packZip, "application/zip");
    });
    port_ = s.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        port_ = 0;
        return false;
    }
    impl_->thread = std::thread([&s] { s.listen_after_bind(); });
    return true;
}
