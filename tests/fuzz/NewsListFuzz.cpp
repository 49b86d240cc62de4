// The news list (a property list of entries that the news overlay fetches): any body is
// walked without crashing. The overlay either gives up (and removes itself) or asks for
// the banner of an entry that is really in the list: a dictionary with this app's code,
// whose news number and link the overlay took, and whose link is safe to open.
//
// The overlay keeps the body in the download cache, whose path comes from the Java layer;
// without a JVM that path is "/Library/Caches/tmp/downloadcache/". So that nothing is
// written outside scratch, this process runs in a private mount namespace whose root is a
// scratch folder with every top-level folder of the real root bound in, and a /Library of
// its own. Every HTTP request goes to a proxy on a closed loopback port: whatever host a
// list names, nothing leaves the machine.
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzChecks.h"
#include "FuzzScratch.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/UserDefaults.h"
#include "engine/xml/PlistLoader.h"
#include "framework/news/OrvelCommon.h"
#include "framework/news/OrvelLayer.h"

namespace fs = std::filesystem;
using kirotest::require;

namespace {

const char kAppCode[] = "kiro";

bool enterPrivateRoot(const std::string& root) {
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/", error)) {
        const fs::path target = root / entry.path().filename();
        if (entry.is_symlink(error)) {
            fs::create_symlink(fs::read_symlink(entry.path(), error), target, error);
        } else if (entry.is_directory(error)) {
            fs::create_directories(target, error);
            if (mount(entry.path().c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) !=
                0)
                return false;
        }
    }
    fs::create_directories(root + "/Library/Caches/tmp/downloadcache", error);
    const std::string cwd = fs::current_path(error).string();
    return chroot(root.c_str()) == 0 && chdir(cwd.empty() ? "/" : cwd.c_str()) == 0;
}

bool startsWithFolded(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

const stage::String* member(const stage::Dictionary* entry, const char* key) {
    return dynamic_cast<const stage::String*>(entry->objectForKey(key));
}

// Whether the list holds an entry for this app with the overlay's number and link.
bool listHolds(const stage::Array* list, int number, const std::string& link) {
    if (!list) return false;
    for (const stage::Ref* element : *list) {
        const auto* entry = dynamic_cast<const stage::Dictionary*>(element);
        if (!entry) continue;
        const stage::String* code = member(entry, "app_code");
        const stage::String* newsNumber = member(entry, "news_number");
        const stage::String* linkURL = member(entry, "link_url");
        if (code && code->getString() == kAppCode && newsNumber &&
            newsNumber->intValue() == number && linkURL && linkURL->getString() == link)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Before libcurl or SDL read their settings.
    setenv("http_proxy", "http://127.0.0.1:9", 1);
    setenv("https_proxy", "http://127.0.0.1:9", 1);
    setenv("all_proxy", "http://127.0.0.1:9", 1);
    setenv("HTTPS_PROXY", "http://127.0.0.1:9", 1);
    setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string root = kirotest::scratch() + "/root";
    fs::create_directories(root);
    if (!enterPrivateRoot(root)) {
        std::perror("NewsListFuzz: no private mount namespace for the download cache");
        std::exit(1);
    }
    // Inside the new root the scratch folder is where it was: the real one is bound in.
    stage::FileUtils::getInstance()->setWritablePath(kirotest::scratch() + "/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OrvelCommon::purgeInstance();
    OrvelLayer* layer = OrvelLayer::create(kAppCode, 1, 0);
    require(layer != nullptr, "an overlay can be made");
    layer->retain();
    auto* request = new stage::HttpRequest();
    auto* response = new stage::HttpResponse(request);
    request->release();
    response->setSucceed(true);
    response->setResponseCode(200);
    response->getResponseData()->assign(data, data + size);
    layer->onHttpRequestCompletedForMetadata(nullptr, response);
    response->release();

    const int state = layer->getState();
    require(state == OrvelLayer::kStateRemoved || state == OrvelLayer::kStateBannerRequested,
            "the overlay gives up or asks for a banner");
    if (state == OrvelLayer::kStateBannerRequested) {
        const stage::Array* list =
            stage::PlistLoader::arrayWithContentsOfData(reinterpret_cast<const char*>(data), size);
        require(listHolds(list, layer->getNewsNumber(), layer->getLinkURL()),
                "the banner is of an entry for this app");
        const std::string& link = layer->getLinkURL();
        require(!startsWithFolded(link, "javascript:") && !startsWithFolded(link, "file:") &&
                    !startsWithFolded(link, "data:"),
                "the link is safe to open");
        // Drops the banner request (it could only reach the closed proxy port).
        stage::HttpClient::destroyInstance();
    }
    layer->release();
    stage::AutoreleasePool::current().drain();
    return 0;
}
