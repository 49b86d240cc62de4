// The showcase's local server in the browser: a page cannot listen on a port, so the server
// never starts and the showcase's network services fail through their error listeners.
#include "showcase/ShowcaseServer.h"

struct ShowcaseServer::Impl {};

ShowcaseServer* ShowcaseServer::instance() {
    static ShowcaseServer server;
    return &server;
}

ShowcaseServer::ShowcaseServer() : impl_(new Impl()) {}

ShowcaseServer::~ShowcaseServer() = default;

bool ShowcaseServer::start(const std::string&, const std::string&) {
    return false;
}

std::string ShowcaseServer::url(const std::string& path) const {
    // No port: the address of a server that is not there, refused like any other.
    return "http://127.0.0.1:0" + path;
}
