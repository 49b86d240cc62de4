// The showcase's local server in the browser: a page cannot listen on a port, so the
// services are answered by the page's own server (tools/web/showcase-routes.mjs, behind
// `./kiro web --app showcase`), at the page's origin. The banner and the resource pack are
// the app's own bytes, as natively: start() hands them to that server before the app asks
// for them.
#include <emscripten/emscripten.h>

#include <vector>

#include "showcase/ShowcaseServer.h"

struct ShowcaseServer::Impl {
    std::string origin;
};

ShowcaseServer* ShowcaseServer::instance() {
    static ShowcaseServer server;
    return &server;
}

ShowcaseServer::ShowcaseServer() : impl_(new Impl()) {}

ShowcaseServer::~ShowcaseServer() = default;

namespace {

// A synchronous POST of the bytes to the page's server (this runs on the page's main
// thread, before the app's first scene asks for them); false when the server did not keep
// them (a server without the showcase's services).
bool publish(const char* name, const std::string& bytes) {
    return EM_ASM_INT(
               {
                   var request = new XMLHttpRequest();
                   try {
                       request.open('POST', 'showcase/publish/' + UTF8ToString($0), false);
                       request.send(HEAPU8.slice($1, $1 + $2));
                   } catch (e) {
                       return 0;
                   }
                   return request.status == 200 ? 1 : 0;
               },
               name, bytes.data(), bytes.size()) == 1;
}

}  // namespace

bool ShowcaseServer::start(const std::string& bannerPng, const std::string& packZip) {
    if (isRunning()) return true;
    if (!publish("banner.png", bannerPng) || !publish("pack.zip", packZip)) return false;
    const int length = EM_ASM_INT({ return lengthBytesUTF8(location.origin); });
    std::vector<char> origin(static_cast<size_t>(length) + 1);
    EM_ASM({ stringToUTF8(location.origin, $0, $1); }, origin.data(), origin.size());
    impl_->origin.assign(origin.data(), static_cast<size_t>(length));
    // Any port number: the page's server answers at the page's own origin.
    port_ = 1;
    return true;
}

std::string ShowcaseServer::url(const std::string& path) const {
    // Not started: the address of a server that is not there, refused like any other.
    return (isRunning() ? impl_->origin : std::string("http://127.0.0.1:0")) + path;
}
